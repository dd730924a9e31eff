// The viewer tests' main: one application object for every test (the windows are real widgets on
// the test's display), and the error path recording its messages instead of showing them.
#include "ErrorReporting.h"
#include "ShownErrorMessages.h"

#include <QApplication>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

QStringList& ShownErrorMessages()
{
    static QStringList messages;
    return messages;
}

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);

    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication application(argc, argv);

    SetErrorMessageHook([](const QString& message) { ShownErrorMessages().append(message); });
    const int result = RUN_ALL_TESTS();
    SetErrorMessageHook({});
    return result;
}
