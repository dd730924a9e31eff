// The program's command line: the options that say which columns of a table hold what, the runs
// that write a picture, a movie or a table and end (--export, --movie, --export-table) with their
// options, and the colouring and selection they take.
#pragma once

#include "tables/TableGalaxies.h"
#include "viewer/model/Colouring.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <exception>

// Prints an error of a run without a window (--export, --movie, --export-table, a bad option) on
// standard error, as "nebrivanta: ..." and its detail.
void PrintError(const std::exception& error);

// The options that say which columns of a table hold what, as nebrivanta-make-set takes them; the
// table's own messages name them.
struct TColumnOptions {
    QCommandLineOption Name{QStringLiteral("name-column"),
                            QStringLiteral("With --export or --movie, a table's column of the galaxies' names."),
                            QStringLiteral("COL")};
    QCommandLineOption Longitude{{QStringLiteral("longitude-column"), QStringLiteral("ra-column")},
                                 QStringLiteral("With --export or --movie, its right ascension (or longitude) column."),
                                 QStringLiteral("COL")};
    QCommandLineOption Latitude{{QStringLiteral("latitude-column"), QStringLiteral("dec-column")},
                                QStringLiteral("With --export or --movie, its declination (or latitude) column."),
                                QStringLiteral("COL")};
    QCommandLineOption Distance{QStringLiteral("distance-column"),
                                QStringLiteral("With --export or --movie, its distance column."), QStringLiteral("COL")};
    QCommandLineOption Parallax{QStringLiteral("parallax-column"),
                                QStringLiteral("With --export or --movie, its parallax column."), QStringLiteral("COL")};
    QCommandLineOption Redshift{QStringLiteral("redshift-column"),
                                QStringLiteral("With --export or --movie, its redshift column."), QStringLiteral("COL")};
    QCommandLineOption Velocity{QStringLiteral("velocity-column"),
                                QStringLiteral("With --export or --movie, its recession velocity column."),
                                QStringLiteral("COL")};
    QCommandLineOption Class{QStringLiteral("class-column"),
                             QStringLiteral("With --export or --movie, its class column (colours and legend)."),
                             QStringLiteral("COL")};
    QCommandLineOption NoClass{QStringLiteral("no-class"),
                               QStringLiteral("With --export or --movie, no colours by class.")};
    QCommandLineOption System{
        QStringLiteral("data-system"),
        QStringLiteral("With --export or --movie, the system of its angles: equatorial, galactic or supergalactic."),
        QStringLiteral("SYSTEM")};
    QCommandLineOption RaUnit{
        QStringLiteral("ra-unit"),
        QStringLiteral("With --export or --movie, hours or degrees: how its plain right ascensions are meant."),
        QStringLiteral("UNIT")};
    QCommandLineOption DistanceUnit{
        QStringLiteral("distance-unit"),
        QStringLiteral(
            "With --export, the unit of its distances (AU, ly, kly, Mly, Gly, pc, kpc, Mpc, Gpc)."),
        QStringLiteral("UNIT")};
    QCommandLineOption Frame{
        QStringLiteral("frame"),
        QStringLiteral("With --export or --movie, the frame of its positions: icrs, fk5, fk4, fk4-no-e or set-file "
                       "(default: as the table says, else icrs)."),
        QStringLiteral("FRAME")};
    // These three also preset every table the window opens (and its column dialog).
    QCommandLineOption Hubble{
        QStringLiteral("hubble-constant"),
        QStringLiteral("km/s/Mpc for distances from redshifts and velocities (default 70)."), QStringLiteral("H0")};
    QCommandLineOption RedshiftDistances{
        QStringLiteral("redshift-distance"),
        QStringLiteral("How redshifts and velocities give distances: hubble (c z / H0, the default), or the comoving "
                       "or luminosity distance of a flat cosmology."),
        QStringLiteral("HOW")};
    QCommandLineOption MatterDensity{
        QStringLiteral("omega-m"),
        QStringLiteral("The flat cosmology's matter density, 0.01 to 1 (default 0.3; Planck 2018: 0.30966 with "
                       "--hubble-constant 67.66)."),
        QStringLiteral("OM")};

    QList<QCommandLineOption> All() const
    {
        return {Name,   Longitude, Latitude,     Distance, Parallax,          Redshift,     Velocity, Class,
                NoClass, System,   RaUnit,       DistanceUnit, Frame, Hubble, RedshiftDistances, MatterDensity};
    }

    // The options that preset the window's tables too.
    bool PresetsTheWindow(const QCommandLineOption& option) const
    {
        return option.names() == Hubble.names() || option.names() == RedshiftDistances.names() ||
               option.names() == MatterDensity.names();
    }

    GalaxyOptions From(const QCommandLineParser& parser) const;
};

// The options of the runs that write a picture or a movie and end.
struct TOutputOptions {
    QCommandLineOption Export{QStringLiteral("export"),
                              QStringLiteral("Write a picture of the set and end; its name's ending (.png, .jpg, ...) gives "
                                             "the format."),
                              QStringLiteral("OUT.png")};
    QCommandLineOption Movie{QStringLiteral("movie"),
                             QStringLiteral("Write a movie of the set and end: OUT.mp4, OUT.webm, OUT.gif, or a folder "
                                            "(ending in /) of PNG pictures."),
                             QStringLiteral("OUT")};
    QCommandLineOption Scale{QStringLiteral("scale"), QStringLiteral("1, 2 or 4 times the size (default 1)."),
                             QStringLiteral("N")};
    QCommandLineOption Size{QStringLiteral("size"), QStringLiteral("The view's size (default 1306x855)."),
                            QStringLiteral("WxH")};
    QCommandLineOption Background{QStringLiteral("background"),
                                  QStringLiteral("black (the view's, default), white or transparent."),
                                  QStringLiteral("COLOUR")};
    QCommandLineOption View{QStringLiteral("view"),
                            QStringLiteral("A view saved by File > Save View, or its JSON as View > Copy View as "
                                           "Command Line writes it."),
                            QStringLiteral("VIEW.json")};
    QCommandLineOption Tidy{QStringLiteral("tidy-labels"),
                            QStringLiteral("Show the labels so that none covers another.")};
    QCommandLineOption Frames{QStringLiteral("frames"), QStringLiteral("With --movie: how many frames."),
                              QStringLiteral("N")};
    QCommandLineOption Fps{QStringLiteral("fps"), QStringLiteral("With --movie: frames a second (default 24)."),
                           QStringLiteral("F")};
    QCommandLineOption Seconds{QStringLiteral("seconds"),
                               QStringLiteral("With --movie: how long, when --frames is not given (default 10)."),
                               QStringLiteral("S")};
    QCommandLineOption Turntable{QStringLiteral("turntable"),
                                 QStringLiteral("With --movie: one whole turn about the vertical axis (the default).")};
    QCommandLineOption Animation{QStringLiteral("animation"),
                                 QStringLiteral("With --movie: record the spin, rock, zoom or grid animation instead."),
                                 QStringLiteral("NAME")};

    QList<QCommandLineOption> All() const
    {
        return {Export, Movie, Scale, Size, Background, View, Tidy, Frames, Fps, Seconds, Turntable, Animation};
    }
};

// The colouring options, which serve --export.
struct TColouringOptions {
    QCommandLineOption ColourBy{QStringLiteral("colour-by"),
                                QStringLiteral("With --export: colour the galaxies by file (their own colours, the "
                                               "default), class, distance, ra, dec, glon, glat, sgl or sgb."),
                                QStringLiteral("WHAT")};
    QCommandLineOption Map{QStringLiteral("colour-map"),
                           QStringLiteral("With --colour-by: viridis (default), cividis, inferno, magma or plasma."),
                           QStringLiteral("NAME")};
    QCommandLineOption Range{QStringLiteral("colour-range"),
                             QStringLiteral("With --colour-by: the values the map spans (default: the data's)."),
                             QStringLiteral("MIN:MAX")};
    QCommandLineOption Scale{QStringLiteral("colour-scale"),
                             QStringLiteral("With --colour-by: linear (default), log or sqrt."),
                             QStringLiteral("SCALE")};
    QCommandLineOption SizeBy{QStringLiteral("size-by"),
                              QStringLiteral("With --export: size the spheres by a quantity (as --colour-by names "
                                             "them), the area following the value."),
                              QStringLiteral("WHAT")};
    QList<QCommandLineOption> All() const { return {ColourBy, Map, Range, Scale, SizeBy}; }
};


// The colouring the options ask for; throws a message naming the option for a bad value.
TColouring ColouringOf(const QCommandLineParser& parser, const TColouringOptions& options);

// The options that select galaxies and write their table.
struct TTableOptions {
    QCommandLineOption Select{QStringLiteral("select"),
                              QStringLiteral("Make the galaxies for which a condition on the columns holds the subset, "
                                             "e.g. \"Bmag < 13 && class == 'Spiral'\", in the window or with "
                                             "--export-table."),
                              QStringLiteral("EXPR")};
    QCommandLineOption ExportTable{QStringLiteral("export-table"),
                                   QStringLiteral("Write the set's table with every column (with --select, its "
                                                  "galaxies selected) and end; its name's ending (.csv, .vot, .fits) "
                                                  "gives the format."),
                                   QStringLiteral("OUT.csv")};
    QList<QCommandLineOption> All() const { return {Select, ExportTable}; }
};

// --export-table: writes the table of the one set named and ends; the exit code (1 after printing
// the error).
int WriteTableAndEnd(const QCommandLineParser& parser, const TTableOptions& options, const TColumnOptions& columnOptions);
// --export and --movie: writes a picture or a movie of the one set named (or the set a --view was
// saved on) and ends; the exit code (1 after printing the error).
int WriteAndEnd(const QCommandLineParser& parser, const TOutputOptions& options, const TColumnOptions& columnOptions,
                const TColouringOptions& colouringOptions);
