/*
 * Turns a view into JSON text and back, and builds the shell command that draws the same picture.
 * Reading runs from ReadSavedView, which checks the file, to ParseSavedView, which takes each
 * value through a TReader set on one JSON object. A missing key leaves the default of TSavedView,
 * while a wrong value ends the reading with an exception, so a caller gets a whole view or none.
 * ViewCommandLine takes its JSON from SavedViewJson, so the command and the file carry the same
 * keys.
 */
#include "viewer/features/views/SavedView.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace {

constexpr int ViewFormat = 1;
// 1048576 bytes.
constexpr qint64 MaxViewFileBytes = 1 << 20;

[[noreturn]] void Fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// Reads one JSON object, with the file's name at hand for errors. It holds references only, so the
// object and the name must outlive it; that is why ParseSavedView keeps each part in a local
// variable of its own.
struct TReader {
    const QJsonObject& Object;
    const QString& FileName;

    [[noreturn]] void Wrong(const QString& key, const QString& what) const
    {
        Fail(QStringLiteral("The view \"%1\" is not one this program can read: \"%2\" %3").arg(FileName, key, what));
    }

    // Writes value only after all checks have passed; both limits are themselves allowed. A JSON
    // null is a value and not a missing key, so it is refused as no number.
    void Number(const QString& key, double& value, double low, double high) const
    {
        const QJsonValue v = Object.value(key);
        if (v.isUndefined())
            return;
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            Wrong(key, QStringLiteral("must be a number"));
        if (v.toDouble() < low || v.toDouble() > high)
            Wrong(key, QStringLiteral("must lie between %1 and %2").arg(low).arg(high));
        value = v.toDouble();
    }

    void Step(const QString& key, int& value) const
    {
        // Starts from the current value, so a missing key comes back unchanged. 8 passes; 7.5 lies
        // in the range but is stopped by the comparison with its floor.
        double step = value;
        Number(key, step, 0, 16);
        if (step != std::floor(step))
            Wrong(key, QStringLiteral("must be a whole number"));
        value = int(step);
    }

    void Switch(const QString& key, bool& value) const
    {
        const QJsonValue v = Object.value(key);
        if (v.isUndefined())
            return;
        if (!v.isBool())
            Wrong(key, QStringLiteral("must be true or false"));
        value = v.toBool();
    }

    void Text(const QString& key, QString& value) const
    {
        const QJsonValue v = Object.value(key);
        if (v.isUndefined())
            return;
        if (!v.isString())
            Wrong(key, QStringLiteral("must be a text"));
        value = v.toString();
    }

    QJsonObject Part(const QString& key) const
    {
        const QJsonValue v = Object.value(key);
        // An empty object stands in for a missing part: its keys are then all missing, and the
        // defaults stay.
        if (v.isUndefined())
            return {};
        if (!v.isObject())
            Wrong(key, QStringLiteral("must be an object"));
        return v.toObject();
    }
};

} // namespace

QByteArray SavedViewJson(const TSavedView& view)
{
    QJsonObject camera{{QStringLiteral("rotX"), view.RotX},
                       {QStringLiteral("rotY"), view.RotY},
                       {QStringLiteral("rotZ"), view.RotZ},
                       {QStringLiteral("positionZ"), view.PositionZ},
                       {QStringLiteral("gridHeight"), view.GridHeight}};
    if (view.TurningCentre)
        camera.insert(QStringLiteral("turningCentre"),
                      QJsonArray{(*view.TurningCentre)[0], (*view.TurningCentre)[1], (*view.TurningCentre)[2]});
    QJsonObject root{
        {QStringLiteral("nebrivantaView"), ViewFormat},
        {QStringLiteral("camera"), camera},
        {QStringLiteral("switches"),
         QJsonObject{{QStringLiteral("labels"), view.Labels},
                     {QStringLiteral("stems"), view.Stems},
                     {QStringLiteral("legend"), view.Legend},
                     {QStringLiteral("secondGrid"), view.SecondGrid},
                     {QStringLiteral("map"), view.Map},
                     {QStringLiteral("tidyLabels"), view.TidyLabels}}},
        {QStringLiteral("sizes"),
         QJsonObject{{QStringLiteral("spheres"), view.SphereStep},
                     {QStringLiteral("stems"), view.StemStep},
                     {QStringLiteral("labels"), view.LabelStep}}},
    };
    // The optional entries are left out when empty, and reading a view without them gives the same
    // empty values back.
    if (!view.Colouring.isEmpty())
        root.insert(QStringLiteral("colouring"), view.Colouring);
    if (!view.Selected.isEmpty())
        root.insert(QStringLiteral("selected"), view.Selected);
    if (!view.RulerFrom.isEmpty() && !view.RulerTo.isEmpty())
        root.insert(QStringLiteral("ruler"), QJsonArray{view.RulerFrom, view.RulerTo});
    if (!view.SetFile.isEmpty())
        root.insert(QStringLiteral("set"), view.SetFile);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

TSavedView ParseSavedView(const QByteArray& json, const QString& fileName)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // The parser counts the offset from 0, the message from 1.
    if (error.error != QJsonParseError::NoError)
        Fail(QStringLiteral("The view \"%1\" is not JSON: %2 at character %3")
                 .arg(fileName, error.errorString())
                 .arg(error.offset + 1));
    if (!document.isObject())
        Fail(QStringLiteral("The view \"%1\" is not one this program can read: it holds no object").arg(fileName));
    const QJsonObject root = document.object();
    const QJsonValue format = root.value(QStringLiteral("nebrivantaView"));
    // The format number marks the text as a view: other JSON, without it, is turned away here
    // before any other key is looked at.
    if (!format.isDouble())
        Fail(QStringLiteral("\"%1\" is not a view saved by this program").arg(fileName));
    if (format.toDouble() > ViewFormat)
        Fail(QStringLiteral("The view \"%1\" was saved by a later version of this program").arg(fileName));

    TSavedView view;
    const TReader top{root, fileName};
    const QJsonObject cameraObject = top.Part(QStringLiteral("camera"));
    const TReader camera{cameraObject, fileName};
    camera.Number(QStringLiteral("rotX"), view.RotX, 0, 360);
    camera.Number(QStringLiteral("rotY"), view.RotY, 0, 360);
    camera.Number(QStringLiteral("rotZ"), view.RotZ, 0, 360);
    camera.Number(QStringLiteral("positionZ"), view.PositionZ, -120, -10);
    camera.Number(QStringLiteral("gridHeight"), view.GridHeight, -50, 50);
    const QJsonValue centre = cameraObject.value(QStringLiteral("turningCentre"));
    if (!centre.isUndefined()) {
        // Gives an empty array when the value is not one, so the size test also guards the
        // indexing after it.
        const QJsonArray xyz = centre.toArray();
        if (!centre.isArray() || xyz.size() != 3 || !xyz[0].isDouble() || !xyz[1].isDouble() || !xyz[2].isDouble())
            camera.Wrong(QStringLiteral("turningCentre"), QStringLiteral("must be three numbers"));
        std::array<double, 3> point{xyz[0].toDouble(), xyz[1].toDouble(), xyz[2].toDouble()};
        // Each coordinate is checked by itself: -1000000 passes, 1000001 does not.
        for (double& c : point)
            if (!std::isfinite(c) || std::abs(c) > 1e6)
                camera.Wrong(QStringLiteral("turningCentre"), QStringLiteral("must lie within the scene"));
        view.TurningCentre = point;
    }
    const QJsonObject switchesObject = top.Part(QStringLiteral("switches"));
    const TReader switches{switchesObject, fileName};
    switches.Switch(QStringLiteral("labels"), view.Labels);
    switches.Switch(QStringLiteral("stems"), view.Stems);
    switches.Switch(QStringLiteral("legend"), view.Legend);
    switches.Switch(QStringLiteral("secondGrid"), view.SecondGrid);
    switches.Switch(QStringLiteral("map"), view.Map);
    switches.Switch(QStringLiteral("tidyLabels"), view.TidyLabels);
    const QJsonObject sizesObject = top.Part(QStringLiteral("sizes"));
    const TReader sizes{sizesObject, fileName};
    sizes.Step(QStringLiteral("spheres"), view.SphereStep);
    sizes.Step(QStringLiteral("stems"), view.StemStep);
    sizes.Step(QStringLiteral("labels"), view.LabelStep);
    // Only checked to be an object. ColouringFromJson checks its keys when the view is applied, so
    // a bad colouring costs the colouring and not the whole view.
    view.Colouring = top.Part(QStringLiteral("colouring"));
    top.Text(QStringLiteral("selected"), view.Selected);
    top.Text(QStringLiteral("set"), view.SetFile);
    const QJsonValue ruler = root.value(QStringLiteral("ruler"));
    if (!ruler.isUndefined()) {
        const QJsonArray ends = ruler.toArray();
        // Only the form is checked here; whether a set holds galaxies of these names shows when
        // the view is applied.
        if (!ruler.isArray() || ends.size() != 2 || !ends[0].isString() || !ends[1].isString())
            top.Wrong(QStringLiteral("ruler"), QStringLiteral("must be two galaxy names"));
        view.RulerFrom = ends[0].toString();
        view.RulerTo = ends[1].toString();
    }
    return view;
}

TSavedView ReadSavedView(const QString& path)
{
    QFile file(path);
    const QFileInfo info(path);
    if (!info.exists())
        Fail(QStringLiteral("The view \"%1\" does not exist").arg(path));
    // Checked before opening, as opening a named pipe, for one, could wait without end.
    if (!info.isFile())
        Fail(QStringLiteral("The view \"%1\" is not a regular file").arg(path));
    if (info.size() > MaxViewFileBytes)
        Fail(QStringLiteral("The view \"%1\" is larger than a view can be (1 MB)").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot open the view \"%1\": %2").arg(path, file.errorString()));
    // The read has a limit of its own, so a file that grows after the size check cannot fill the
    // memory.
    return ParseSavedView(file.read(MaxViewFileBytes + 1), path);
}

QString ShellQuoted(const QString& argument)
{
    // The pattern asks for at least one character, so an empty argument is quoted as '' and keeps
    // its place in the command.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./-]+$"));
    if (plain.match(argument).hasMatch())
        return argument;
    QString quoted = argument;
    // Nothing can be escaped inside single quotes, so each quote closes the text, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString ViewCommandLine(const TSavedView& view, const QString& setFile, const QString& picture, int width, int height)
{
    // SavedViewJson indents over many lines; parsing its text and writing it compactly puts the
    // whole command on one line.
    const QByteArray compact = QJsonDocument::fromJson(SavedViewJson(view)).toJson(QJsonDocument::Compact);
    QStringList arguments{QStringLiteral("nebrivanta"),
                          QStringLiteral("--export"),
                          ShellQuoted(picture),
                          QStringLiteral("--size"),
                          QStringLiteral("%1x%2").arg(width).arg(height),
                          QStringLiteral("--view"),
                          ShellQuoted(QString::fromUtf8(compact)),
                          ShellQuoted(setFile)};
    return arguments.join(QLatin1Char(' '));
}
