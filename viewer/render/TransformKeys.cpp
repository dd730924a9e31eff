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

bool TTransformKeys::Changed(const std::vector<const TObject3D*>& objects)
{
    bool changed = !Valid || Keys.size() != objects.size();
    Keys.resize(objects.size());
    TKey key;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const TObject3D& object = *objects[i];
        changed = changed || object.Parent() != nullptr;
        ReadKey(object, key);
        if (key != Keys[i]) {
            Keys[i] = key;
            changed = true;
        }
    }
    Valid = true;
    return changed;
}
