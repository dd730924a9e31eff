// The main of the window tests (viewer and features): one application object for every test (the
// windows are real widgets on the test's display), the error path recording its messages instead of
// showing them, and the settings (recent files, switches) kept in a folder of the run's own.
#include "render/SceneView.h"
#include "tests/viewer/ShownErrorMessages.h"
#include "viewer/window/ErrorReporting.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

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
    QCoreApplication::setOrganizationName(QStringLiteral("Nebrivanta"));
    QCoreApplication::setApplicationName(QStringLiteral("NebrivantaTests"));
    QTemporaryDir settings;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

    SetErrorMessageHook([](const QString& message, const QString& detail) {
        ShownErrorMessages().append(message);
        ShownErrorDetails().append(detail);
    });
    const int result = RUN_ALL_TESTS();
    SetErrorMessageHook({});
    return result;
}
