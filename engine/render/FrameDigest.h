#pragma once
// A 64-bit digest of everything a frame list draws: the view, light, shadow and sky settings, the
// mesh instances and their groups (with their meshes' and images' versions), and the effects and
// UI of its queue. Two frames with the same digest draw the same picture, so a window may keep
// showing the last one instead of drawing it again.
#include <cstdint>

#include "engine/render/FrameList.h"

namespace Gv {

uint64_t FrameDigest(const FrameList& frame);

/// A digest of what the shadow map holds: its size and view, and the casters' meshes and poses.
uint64_t ShadowMapDigest(const FrameList& frame);

}  // namespace Gv
