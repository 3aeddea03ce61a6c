#pragma once

class QString;

namespace kzm {

class TfmMain;
class TfmTQ200;

// The windows behind the main window's buttons.
void SetFunctionWindows(TfmMain& main);

// A registration workstation after its login: the terminal window opened in the main window and
// its run started, or its terminals waited for; nothing is asked. The window, or nothing when it
// could not stay open.
TfmTQ200* StartRegistrationStation(TfmMain& main);

// Ends the program as "Wyjście" does: a registration run stops once the reading in hand is
// stored and acknowledged, "Koniec" is written and the event loop ends. `why` goes to the log.
void EndProgram(TfmMain& main, const QString& why);

// SIGTERM, SIGINT and SIGHUP end the program through EndProgram, in place of whatever handler
// was there (the database client library's included). Called again after the login, whose
// connection may have put the library's handlers back.
void EndOnSignals(TfmMain& main);

} // namespace kzm
