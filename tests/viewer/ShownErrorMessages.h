// What the error path showed while the viewer tests ran: the test main installs a hook that records
// each message instead of opening a message box, so nothing blocks a test.
#pragma once

#include <QStringList>

// Every message shown since the last clear, oldest first. Clear it in a test's set-up.
QStringList& ShownErrorMessages();
// The detail shown under each of those messages (the file and line at fault), empty where none
// was; clear it with the messages.
QStringList& ShownErrorDetails();
