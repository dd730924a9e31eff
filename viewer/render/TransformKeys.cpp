// Comparing the objects' own values with those of the last placement.
#include "render/TransformKeys.h"

namespace {

void ReadKey(const TObject3D& object, std::array<float, 12>& key)
{
    key = {object.Position.X(),      object.Position.Y(),      object.Position.Z(),
           object.RotationAngle.X(), object.RotationAngle.Y(), object.RotationAngle.Z(),
           object.Scale.X(),         object.Scale.Y(),         object.Scale.Z(),
           object.Width(),           object.Height(),          object.Depth()};
}

} // namespace

// Keys are matched by index, so reordered objects count as changed where their values differ.
bool TTransformKeys::Changed(const std::vector<const TObject3D*>& objects)
{
    bool changed = !Valid || Keys.size() != objects.size();
    // front() below needs at least one object; going from some objects to none still reports a
    // change.
    if (objects.empty()) {
        Keys.clear();
        Valid = true;
        return changed;
    }
    const TScene& scene = objects.front()->Scene();
    const TObjectKind kind = objects.front()->Kind();
    // Parents is also set by mixed kinds, since these revisions are asked for the first object's
    // kind alone.
    if (!changed && !Parents && scene.MovedRevision(kind) <= ReadAt && scene.TurnedRevision(kind) <= ReadAt)
        return false;
    ReadAt = scene.Revision();
    Parents = false;
    Keys.resize(objects.size());
    TKey key;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const TObject3D& object = *objects[i];
        Parents = Parents || object.Parent() != nullptr || object.Kind() != kind;
        // The key holds an object's own values, which a parent's move leaves alone, so a child
        // always counts as changed.
        changed = changed || object.Parent() != nullptr;
        ReadKey(object, key);
        // No early exit here: the next call compares against every key.
        if (key != Keys[i]) {
            Keys[i] = key;
            changed = true;
        }
    }
    Valid = true;
    return changed;
}
