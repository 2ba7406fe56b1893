#pragma once

class EngineSession;
class QWidget;
struct UserDialogs;

namespace console {

// Starts the session's engine from its folder. A folder that cannot be
// entered, or a program that cannot be started, is told to the user in a
// message box with the system's reason and the way to choose another engine;
// the next write then also fails into the transcript. After a failure the
// user is offered the bundled engine, which is then started in its place.
void start_engine(EngineSession& session, const UserDialogs& dialogs, QWidget* parent);

}  // namespace console
