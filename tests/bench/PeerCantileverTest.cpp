// The peer benchmark's cantilevers must respond to their stiffness settings, or its sag table
// compares nothing: a stiffer setting of either library sags less than a softer one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "PeerCantilever.h"

namespace {

using Bench::BulletLinks;
using Bench::Cantilever;
using Bench::CantileverSettings;

CantileverSettings Small() {
    CantileverSettings s;
    s.size = 6;
    s.damping = 0.05;
    return s;
}

double Sag(const std::unique_ptr<Cantilever>& c) { return Bench::MeasureSag(*c, 400, 50); }

struct Pair {
    std::string what;
    std::function<std::unique_ptr<Cantilever>()> stiff, soft;
};

TEST(PeerCantilever, StifferSettingSagsLess) {
    const CantileverSettings s = Small();
    const Pair pairs[] = {
        {"engine w = 2 vs w = 1", [&] { return Bench::MakeEngineCantilever(s, 2); },
         [&] { return Bench::MakeEngineCantilever(s, 1); }},
        {"Bullet 26 links vs face links", [&] { return Bench::MakeBulletCantilever(s, BulletLinks::kAll26, 1); },
         [&] { return Bench::MakeBulletCantilever(s, BulletLinks::kFace, 1); }},
        {"Bullet 4 iterations vs 1", [&] { return Bench::MakeBulletCantilever(s, BulletLinks::kAll26, 4); },
         [&] { return Bench::MakeBulletCantilever(s, BulletLinks::kAll26, 1); }},
        {"Bullet link stiffness 1 vs 0.3",
         [&] { return Bench::MakeBulletCantilever(s, BulletLinks::kAll26, 1, 1.0); },
         [&] { return Bench::MakeBulletCantilever(s, BulletLinks::kAll26, 1, 0.3); }},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        const double stiff = Sag(p.stiff()), soft = Sag(p.soft());
        EXPECT_GT(stiff, 0.0);  // gravity pulls the free end down at all
        EXPECT_LT(stiff, soft);
    }
}

}  // namespace
