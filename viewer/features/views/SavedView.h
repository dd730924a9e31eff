// A saved view: what a person set up to look at a set (the camera's track bars and turning centre,
// the switches, the size steps, the colouring, tidy labels, the selection and the ruler), as a
// small JSON file that File > Save View writes and File > Open View and --view read. Pure: no
// window; the viewer takes a view from its model and applies one through it.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct TSavedView {
    // The five track bars in their own numbers: rotation about X, Y and Z (degrees, 0 to 360), the
    // camera's distance (-120 to -10) and the grid's height (-50 to 50).
    double RotX = 270, RotY = 0, RotZ = 0, PositionZ = -70, GridHeight = 15;
    // The point the scene turns about, in scene units; none is the scene's centre.
    std::optional<std::array<double, 3>> TurningCentre;
    // The switches, as the ON-OFF buttons leave them.
    bool Labels = true, Stems = true, Legend = true, SecondGrid = false, Map = false;
    // The size steps, 0 to 16 (8 is the neutral size).
    int SphereStep = 8, StemStep = 8, LabelStep = 8;
    bool TidyLabels = false;
    // How the galaxies are coloured and sized, as the colouring writes it; empty: the file's colours.
    QJsonObject Colouring;
    // Galaxies by name: the selected one, and the two ends of the ruler (none, or both).
    QString Selected;
    QString RulerFrom, RulerTo;
    // The set file the view was saved on: applying a view does not open it, but --export and --movie
    // given a view and no set draw this one.
    QString SetFile;

    bool operator==(const TSavedView&) const = default;
};

// The view as JSON text (indented), with a format number of its own.
QByteArray SavedViewJson(const TSavedView& view);

// Reads a view from JSON text; fileName names it in errors. Throws std::runtime_error with the
// user's message for text that is not a view (not JSON, a value of the wrong kind, a number out of
// its range, a later format). Keys it does not know are left alone, so views from later versions
// open as far as this one understands them.
TSavedView ParseSavedView(const QByteArray& json, const QString& fileName);

// Reads the view file at path (at most 1 MB). Throws std::runtime_error naming the file.
TSavedView ReadSavedView(const QString& path);

// One argument written for a POSIX shell: left alone when it holds only characters no shell reads
// specially, otherwise in single quotes (a quote inside written as '\'').
QString ShellQuoted(const QString& argument);

// The command that draws the same picture: nebrivanta --export PICTURE --size WxH --view 'JSON' SET,
// every argument quoted for the shell.
QString ViewCommandLine(const TSavedView& view, const QString& setFile, const QString& picture, int width, int height);
