#pragma once
// The document layer as a program starts it: the hosts the model needs
// (row list, formulas that name parameter values and rows), the readers of
// every block, the diagram manager with its one diagram, and the first undo
// snapshot.  The program,
// the command-line tools and the tests start it the same way.
#include <memory>

#include "document/diagrammanager.h"
#include "document/docexprhost.h"
#include "model/signals/signalhost.h"

class TOptions;

class TDocumentSession {
 public:
  // The options must exist first ("Undo Levels" decides whether there is
  // undo) and outlive the session.
  explicit TDocumentSession(TOptions& options);
  // The manager goes with its diagram; the hosts installed here are taken
  // away again.
  ~TDocumentSession();
  TDocumentSession(const TDocumentSession&) = delete;
  TDocumentSession& operator=(const TDocumentSession&) = delete;

  TTimingDiagramManager& Manager() { return *fManager; }
  TTimingDiagram& Diagram() { return *fDiagram; }
  TTimingDiagramDocument& Document() { return *fDiagram->document; }

 private:
  TRowListSignalHost fSignalHost;
  ISignalHost* fPreviousSignalHost = nullptr;
  bool fOwnSignalHost = true;
  TDocumentExprHost fExprHost;
  IExprHost* fPreviousExprHost = nullptr;
  std::unique_ptr<TTimingDiagramManager> fManager;
  TTimingDiagram* fDiagram = nullptr;  // the manager's
};
