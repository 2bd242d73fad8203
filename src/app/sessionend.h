#pragma once
// The end of the desktop session and the signals that stand for it
// (SIGTERM, SIGHUP): the program closes without a question.  The settings
// are saved, each modified diagram, project and source text is written to a recovery
// copy in the program's scratch folder (never over the user's file), and
// the service's socket goes.  The next start offers the copies back; a
// normal close removes them.
#include <string>

// Installs the signal handlers and the session manager's request.
void InstallSessionEndHandlers();
void RemoveSessionEndHandlers();

// What the session's end does before the program goes (the signal handler
// and the session manager call it).
void SaveWorkForSessionEnd();
// True once the session's end saved the work: the copies stay for the next
// start.
bool SessionEnded();

// At start-up: when copies are there, one question offers them back; true
// when a diagram was restored (the command line's file is then not read).
bool OfferRecoveredWork();
// After a normal close: the copies are no longer needed.
void RemoveRecoveredWork();

// The folder of the copies (inside the scratch folder).
std::string RecoveryDir();
// The new name a restored project takes beside its file: <stem>.recovered.hpj
// (numbered when taken), in the scratch folder for an untitled one; empty
// when none is free.
std::string RecoveredProjectName(const std::string& original);
