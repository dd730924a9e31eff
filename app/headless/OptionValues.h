// The values of the options of --export and --movie, each read from its text; a value that cannot be
// taken throws a message naming the option.
#pragma once

#include "viewer/features/export/ExportMovie.h"
#include "viewer/features/export/ScenePictures.h"
#include "viewer/movie/MovieWriter.h"

#include <QSize>
#include <QString>

// The values of --scale (1, 2 or 4), --size (WxH) and --background (black, white, transparent);
// throw a message naming the option.
int ParseExportScale(const QString& text);
QSize ParseExportSize(const QString& text);
TPictureBackground ParsePictureBackground(const QString& text);

// --animation's value (spin, rock, zoom or grid); throws a message naming the option.
TMovieMotion ParseMovieAnimation(const QString& text);
// --fps (1 to 120) and --frames (1 to 100000) and --seconds (over 0, up to an hour).
int ParseMovieFramesPerSecond(const QString& text);
int ParseMovieFrameCount(const QString& text);
double ParseMovieSeconds(const QString& text);
// The format a --movie path asks for; throws naming the endings when none.
TMovieFormat MovieFormatOrFail(const QString& path);
