#pragma once

class EngineSession;
class QWidget;
struct UserDialogs;

// After an engine could not be started: when the session knows a bundled
// engine other than the one tried, asks the user whether to start it
// instead; true when the user agrees.
[[nodiscard]] bool user_takes_bundled_engine(QWidget* parent, const UserDialogs& dialogs, const EngineSession& session);
