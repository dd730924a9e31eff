// The viewer tests' main: one application object for every test (the windows are real widgets on
// the test's display), and the error path recording its messages instead of showing them.
#include "render/SceneView.h"
#include "tests/viewer/ShownErrorMessages.h"
#include "viewer/ErrorReporting.h"

#include <QApplication>

#include <gtest/gtest.h>

QStringList& ShownErrorMessages()
{
    static QStringList messages;
    return messages;
}

QStringList& ShownErrorDetails()
{
    static QStringList details;
    return details;
}

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);

    // Before the application object exists, so that every OpenGL context takes it.
    QSurfaceFormat::setDefaultFormat(SceneSurfaceFormat());
    QApplication application(argc, argv);

    SetErrorMessageHook([](const QString& message, const QString& detail) {
        ShownErrorMessages().append(message);
        ShownErrorDetails().append(detail);
    });
    const int result = RUN_ALL_TESTS();
    SetErrorMessageHook({});
    return result;
}
