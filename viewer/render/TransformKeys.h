// The values each object's place in the world is made from (position, angles, scale and box),
// kept from one frame to the next, so that a batch can tell cheaply, without building a single
// matrix, whether any of its objects has moved since it last placed them.
#pragma once

#include "scene/Object3D.h"

#include <array>
#include <cstdint>
#include <vector>

class TTransformKeys {
public:
    // Whether any of objects differs from the values kept (or the list is another, or an object
    // hangs under a parent, whose moves the values do not show); keeps the new values. The values
    // are read only where the scene marks a change of placement of the objects' kind (moved or
    // turned) since they were last read: a frame that only turns the pivot and the labels reads
    // no sphere and no stem.
    bool Changed(const std::vector<const TObject3D*>& objects);
    // Makes the next Changed true.
    void Forget() { Valid = false; }

private:
    using TKey = std::array<float, 12>;
    std::vector<TKey> Keys;
    bool Valid = false;
    bool Parents = false; // an object of the last reading hangs under a parent
    std::uint64_t ReadAt = 0; // the scene's revision at the last reading
};
