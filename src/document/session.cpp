#include "document/session.h"

#include "document/filereaders.h"
#include "options/options.h"

TDocumentSession::TDocumentSession(TOptions& options) {
  fPreviousSignalHost = SetSignalHost(&fSignalHost);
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
  SetSignalHost(fPreviousSignalHost);
  SetExprHost(fPreviousExprHost);
}
