#include "SoakRun.h"

#include "SoakScene.h"

#include "Body.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Soak
{
namespace
{
// A body the board lifts back to the top jumps up by the board's height plus 100 in one step;
// nothing else moves a body's lowest terminal up by this much.
constexpr double kRecycleJump = 300.0;

double LowestY(const Physics::Body* body)
{
    double lowest = 0.0;
    bool first = true;
    for (const Physics::Terminal& t : body->terminals)
        if (first || t.Position().y < lowest)
        {
            lowest = t.Position().y;
            first = false;
        }
    return lowest;
}
} // namespace

RunResult RunScene(const RunSettings& settings)
{
    RunResult result;
    SoakScene scene(settings.runDirectory, settings.imageCodecPlugin);
    scene.Load(settings.sceneFile);
    // Terminal collisions on, as the demo sets them once its scene is loaded.
    scene.SetDemoBodySwitches();
    Box room;
    if (!scene.RoomBox(&room))
    {
        std::printf("SOAK: the scene has no entity \"Room\" to check the terminals against\n");
        return result;
    }
    // A hard landing, or the pile on top of it, presses a terminal through the floor for a few
    // steps: the collision pass runs after the floor's correction, and the floor lifts it back
    // in the next steps. What must never happen is an escape, so the walls get the slack of two
    // lattice spacings of the coarsest shipped creature.
    constexpr double kContactSlack = 20.0;
    room.min = room.min - Physics::Vector3(kContactSlack, kContactSlack, kContactSlack);
    room.max = room.max + Physics::Vector3(kContactSlack, kContactSlack, kContactSlack);
    result.loaded = true;
    const std::vector<Physics::Body*>& bodies = scene.Bodies();
    result.bodies = static_cast<int>(bodies.size());
    for (const Physics::Body* body : bodies)
        result.terminals += static_cast<long>(body->terminals.size());
    std::printf("SOAK: %d bodies, %ld terminals, room (with %g units of contact slack) from (%g, %g, %g) to (%g, %g, %g)\n",
                result.bodies, result.terminals, kContactSlack, room.min.x, room.min.y, room.min.z, room.max.x,
                room.max.y, room.max.z);

    // Sized once, so that the loop allocates nothing of its own while it is being measured.
    std::vector<double> lowest(bodies.size());
    for (size_t b = 0; b < bodies.size(); ++b)
        lowest[b] = LowestY(bodies[b]);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point lastReport = start;
    for (long step = 1; step <= settings.steps; ++step)
    {
        scene.Step();
        result.stepsDone = step;

        for (size_t b = 0; b < bodies.size(); ++b)
        {
            const double y = LowestY(bodies[b]);
            if (y > lowest[b] + kRecycleJump)
                ++result.recycles;
            lowest[b] = y;
        }
        const TerminalCheck check = CheckTerminals(bodies, room);
        if (!check.Passed())
        {
            result.firstFailedStep = step;
            result.nonFinite = check.nonFinite;
            result.outside = check.outside;
            std::printf("SOAK: step %ld: %ld terminals not finite, %ld outside the room\n", step,
                        check.nonFinite, check.outside);
            if (check.outside > 0)
                std::printf("SOAK: the first outside the room is at (%.2f, %.2f, %.2f)\n",
                            check.firstOutside.x, check.firstOutside.y, check.firstOutside.z);
            break;
        }
        if (step == settings.residentStep)
            result.residentAtStep = ResidentKilobytes();
        if (settings.reportEvery > 0 && step % settings.reportEvery == 0)
        {
            const Clock::time_point now = Clock::now();
            const double ms = std::chrono::duration<double, std::milli>(now - lastReport).count() /
                              static_cast<double>(settings.reportEvery);
            lastReport = now;
            std::printf("SOAK: step %ld: %.3f ms per step, resident %ld kB, lowest terminal at "
                        "(%.2f, %.2f, %.2f), %ld recycles\n",
                        step, ms, ResidentKilobytes(), check.lowest.x, check.lowest.y,
                        check.lowest.z, result.recycles);
            std::fflush(stdout);
        }
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.residentAtEnd = ResidentKilobytes();
    result.hash = HashPositions(bodies);
    return result;
}

bool Passed(const RunResult& result)
{
    if (!result.loaded || result.firstFailedStep != 0)
        return false;
    if (result.residentAtStep < 0 || result.residentAtEnd < 0)
        return true;
    return result.residentAtEnd - result.residentAtStep <= kResidentSlackKilobytes;
}
bool ParseCount(const char* text, long* value)
{
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 0)
        return false;
    *value = n;
    return true;
}
} // namespace Soak
