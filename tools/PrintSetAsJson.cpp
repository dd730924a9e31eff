// nebrivanta-inspect: reads one galaxy set file with the catalogue library, as the viewer would,
// and prints what the reader made of it as one JSON object. Catalogue and QtGui only, no widgets.
//
//   nebrivanta-inspect SETFILE [--map-png OUT.png]
//
// A map description (and the picture it names) is looked for beside the set file first, then in the
// tool's own folder, which is the program's folder where the viewer and its sample maps are installed:
// the viewer's own lookup. Exit codes: 0 success, 1 the set could not be read (the reader's message
// on stderr), 2 bad usage.
#include "catalogue/CatalogueError.h"
#include "catalogue/GalaxySet.h"
#include "catalogue/GalaxySetReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

constexpr int UsageExitCode = 2;
constexpr int FailureExitCode = 1;
constexpr const char* UsageLine = "usage: nebrivanta-inspect SETFILE [--map-png OUT.png]\n";

void AppendJsonString(std::string& out, std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += Hex[byte >> 4];
                out += Hex[byte & 0xF];
            } else {
                out += c; // UTF-8 passes through: the reader hands out valid UTF-8 only
            }
        }
    }
    out += '"';
}

// Shortest text that reads back as the same double; JSON has no infinity or NaN, so those are null.
void AppendJsonNumber(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendJsonNumber(std::string& out, int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendJsonBool(std::string& out, bool value)
{
    out += value ? "true" : "false";
}

void AppendKey(std::string& out, std::string_view key)
{
    out += "  ";
    AppendJsonString(out, key);
    out += ": ";
}

// One "key": value line of the top-level object, with its trailing comma.
template <class Value>
void AppendField(std::string& out, std::string_view key, const Value& value)
{
    AppendKey(out, key);
    if constexpr (std::is_same_v<Value, bool>)
        AppendJsonBool(out, value);
    else if constexpr (std::is_arithmetic_v<Value>)
        AppendJsonNumber(out, value);
    else
        AppendJsonString(out, value);
    out += ",\n";
}

// The map description's path relative to the folder it was found in, as it was named in the set file.
std::string RelativeMapFile(const GalaxySet& set, const std::string& mapFolder)
{
    if (!set.HasBackgroundMap)
        return "none";
    const std::string& path = set.BackgroundMapFile;
    if (path.starts_with(mapFolder))
        return path.substr(mapFolder.size());
    return path;
}

std::string SetAsJson(const GalaxySet& set, const std::string& mapFolder)
{
    std::string out;
    out.reserve(256 + static_cast<std::size_t>(set.GalaxyCount) * 160);
    out += "{\n";
    AppendField(out, "title", set.Title);
    AppendField(out, "displaySystem", int{set.DisplaySystem});
    AppendField(out, "defaultColour", int{set.DefaultColour});
    AppendField(out, "sphereStep", int{set.SphereStep});
    AppendField(out, "lineStep", int{set.LineStep});
    AppendField(out, "labelStep", int{set.LabelStep});
    AppendField(out, "linesOn", set.LinesOn);
    AppendField(out, "labelsOn", set.LabelsOn);
    AppendField(out, "secondGridOn", set.SecondGridOn);
    AppendField(out, "cameraZ", set.CameraZ);
    AppendField(out, "gridHeight", set.GridHeight);
    AppendField(out, "hasBackgroundMap", set.HasBackgroundMap);
    AppendField(out, "backgroundMapFile", RelativeMapFile(set, mapFolder));
    AppendField(out, "gridCaption", set.GridCaption);
    AppendField(out, "gridWidthText", set.GridWidthText);
    AppendField(out, "gridDepth", set.GridDepth);

    AppendKey(out, "legend");
    out += "[";
    for (int i = 0; i < set.LegendCount; ++i) {
        out += i == 0 ? "\n    {" : ",\n    {";
        out += "\"colour\": ";
        AppendJsonNumber(out, int{set.LegendColours[i]});
        out += ", \"text\": ";
        AppendJsonString(out, set.LegendTexts[i]);
        out += "}";
    }
    out += set.LegendCount > 0 ? "\n  ],\n" : "],\n";

    AppendKey(out, "galaxies");
    out += "[";
    for (int i = 0; i < set.GalaxyCount; ++i) {
        const TPoint3DDouble& position = set.Positions[i];
        out += i == 0 ? "\n    {" : ",\n    {";
        out += "\"name\": ";
        AppendJsonString(out, set.Names[i]);
        out += ", \"x\": ";
        AppendJsonNumber(out, position.X);
        out += ", \"y\": ";
        AppendJsonNumber(out, position.Y);
        out += ", \"z\": ";
        AppendJsonNumber(out, position.Z);
        out += ", \"colour\": ";
        AppendJsonNumber(out, int{set.Colours[i]});
        out += ", \"lineMode\": ";
        AppendJsonNumber(out, int{set.LineModes[i]});
        out += ", \"labelMode\": ";
        AppendJsonNumber(out, int{set.LabelModes[i]});
        out += "}";
    }
    out += set.GalaxyCount > 0 ? "\n  ],\n" : "],\n";

    AppendKey(out, "backgroundMap");
    if (set.HasBackgroundMap && !set.BackgroundMapPicture.isNull()) {
        out += "{\"width\": ";
        AppendJsonNumber(out, set.BackgroundMapPicture.width());
        out += ", \"height\": ";
        AppendJsonNumber(out, set.BackgroundMapPicture.height());
        out += "}";
    } else {
        out += "null";
    }
    out += "\n}\n";
    return out;
}

void WriteMapPicture(const GalaxySet& set, const std::string& setFilePath, const std::string& pngPath)
{
    if (!set.HasBackgroundMap || set.BackgroundMapPicture.isNull())
        throw CatalogueError("\"" + setFilePath
                             + "\" names no background map, so there is no map picture to write");
    if (!set.BackgroundMapPicture.save(QString::fromStdString(pngPath), "PNG"))
        throw CatalogueError("Cannot write the map picture \"" + pngPath + "\"");
}

struct Arguments {
    std::string SetFilePath;
    std::string MapPngPath; // empty: no picture is written
};

bool ParseArguments(int argc, char** argv, Arguments& arguments)
{
    bool haveSet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--map-png") {
            if (i + 1 >= argc || !arguments.MapPngPath.empty())
                return false;
            arguments.MapPngPath = argv[++i];
            if (arguments.MapPngPath.empty())
                return false;
        } else if (argument.starts_with("-") || haveSet) {
            return false;
        } else {
            arguments.SetFilePath = argument;
            haveSet = true;
        }
    }
    return haveSet && !arguments.SetFilePath.empty();
}

} // namespace

int main(int argc, char** argv)
{
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        std::fputs(UsageLine, stderr);
        return UsageExitCode;
    }
    // Gives QImage its plug-in paths for the picture formats that are not built in (TIFF, GIF).
    QCoreApplication application(argc, argv);

    try {
        // Half a megabyte of fixed arrays: too large for the stack.
        auto set = std::make_unique<GalaxySet>();
        const std::string programDirectory =
            QFile::encodeName(QCoreApplication::applicationDirPath() + QLatin1Char('/')).toStdString();
        const std::string mapFolder =
            ReadGalaxySetBesideOrInProgram(arguments.SetFilePath, programDirectory, *set);
        if (!arguments.MapPngPath.empty())
            WriteMapPicture(*set, arguments.SetFilePath, arguments.MapPngPath);

        const std::string json = SetAsJson(*set, mapFolder);
        if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() || std::fflush(stdout) != 0)
            throw CatalogueError("Cannot write to standard output");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return FailureExitCode;
    }
    return 0;
}
