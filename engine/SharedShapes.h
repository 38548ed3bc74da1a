#pragma once
// The shapes that bodies of one definition share: for each kind of shape, the ones made so far,
// kept for as long as some body holds them, so a body built from a definition already in use
// gets the same shape instead of a copy. Bodies are built (and given new settings) at a user's
// action, never inside a step, so a plain search under a lock will do.

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace Physics {

template <typename Shape>
class SharedShapes {
public:
    // A shape made before for which `matches(shape)` holds, while any body still holds it;
    // else `make()`'s new one, kept for later calls. Allocates; safe to call from any thread.
    template <typename Matches, typename Make>
    static std::shared_ptr<const Shape> FindOrMake(const Matches& matches, const Make& make) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::weak_ptr<const Shape>>& made = made_;
        made.erase(std::remove_if(made.begin(), made.end(),
                                  [](const std::weak_ptr<const Shape>& shape) { return shape.expired(); }),
                   made.end());
        for (const std::weak_ptr<const Shape>& weak : made)
            if (std::shared_ptr<const Shape> shape = weak.lock(); shape && matches(*shape)) return shape;
        std::shared_ptr<const Shape> shape = make();
        made.push_back(shape);
        return shape;
    }

private:
    // One list per kind of shape, whatever the callers' tests: class members, not locals of
    // the member template, which would give each instantiation a list of its own.
    static inline std::mutex mutex_;
    static inline std::vector<std::weak_ptr<const Shape>> made_;
};

}  // namespace Physics
