#include "document/session.h"

#include "document/filereaders.h"
#include "options/options.h"

TDocumentSession::TDocumentSession(TOptions& options) {
  // A host the program installed already answers the row list itself (and
  // more); the session's own stands in for tools and tests only.
  fPreviousSignalHost = SetSignalHost(&fSignalHost);
  if (fPreviousSignalHost) {
    SetSignalHost(fPreviousSignalHost);
    fOwnSignalHost = false;
  }
  fPreviousExprHost = SetExprHost(&fExprHost);
  InstallDiagramFileReaders();
  TTimingDiagramManager::InitializeUntitledNumber();
  fManager = std::make_unique<TTimingDiagramManager>();
  SetTimingDiagramManager(fManager.get());
  fDiagram = new TTimingDiagram(fManager.get());
  fManager->AddActiveTimingDiagram(fDiagram);
  // A new document's style takes the default font, as every new diagram.
  options.SetDefaultFont();
  TimingDocResetUndoHandler();
}

TDocumentSession::~TDocumentSession() {
  SetTimingDiagramManager(nullptr);
  fManager.reset();
  if (fOwnSignalHost) SetSignalHost(fPreviousSignalHost);
  SetExprHost(fPreviousExprHost);
}
