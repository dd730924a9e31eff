// The values each object's place in the world is made from (position, angles, scale and box),
// kept from one frame to the next, so that a batch can tell cheaply, without building a single
// matrix, whether any of its objects has moved since it last placed them.
#pragma once

#include "scene/Object3D.h"

#include <array>
#include <vector>

class TTransformKeys {
public:
    // Whether any of objects differs from the values kept (or the list is another, or an object
    // hangs under a parent, whose moves the values do not show); keeps the new values.
    bool Changed(const std::vector<const TObject3D*>& objects);
    // Makes the next Changed true.
    void Forget() { Valid = false; }

private:
    using TKey = std::array<float, 12>;
    std::vector<TKey> Keys;
    bool Valid = false;
};
