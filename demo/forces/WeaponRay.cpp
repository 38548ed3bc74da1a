#include "WeaponRay.h"

#include "Body.h"
#include "Fracture.h"
#include "forces/DemoForceGeometry.h"
#include "frame/forces/MouseRay.h"
#include "frame/input/InputHandler.h"

#include <algorithm>
#include <cstdio>

void WeaponRay::Initialize(Ogre::Camera* camera, Ogre::SceneManager* /*sceneManager*/,
                           InputHandler* inputHandler)
{
    mCamera = camera;
    mInputHandler = inputHandler;
}

void WeaponRay::Update()
{
    if (!mInputHandler->mMouseDown[0])
    {
        mHadRay = false;
        if (mCutBodies.empty())
            return;
        // The line says into how many pieces each cut body has fallen; a piece is a group of
        // terminals still joined by links, so a loose terminal counts as one.
        for (const Physics::Body* body : mCutBodies)
        {
            const std::vector<int32_t>& sizes = Physics::CountPieces(*body, mPieces);
            int length = std::snprintf(mLine, sizeof mLine, "Weapon cut: a body of %zu terminals is in %zu pieces; largest:",
                                       body->terminals.size(), sizes.size());
            for (size_t n = 0; n < sizes.size() && n < 4 && length > 0 && size_t(length) < sizeof mLine; ++n)
                length += std::snprintf(mLine + length, sizeof mLine - size_t(length), " %d", sizes[n]);
            std::printf("%s\n", mLine);
            if (mReport)
                mReport(mLine);
        }
        std::fflush(stdout);
        mCutBodies.clear();
        return;
    }
    // Between two steps the mouse may cross a whole body; the first step of a stroke has no
    // earlier ray and sweeps nothing.
    mLastRayA = mRayA;
    mLastRayB = mRayB;
    MouseRaySegment(mCamera, *mInputHandler, &mRayA, &mRayB);
    if (!mHadRay)
    {
        mLastRayA = mRayA;
        mLastRayB = mRayB;
        mHadRay = true;
    }
}

void WeaponRay::Apply(Physics::Body* body)
{
    if (!mInputHandler->mMouseDown[0] || !mHadRay)
        return;
    if (body->fracturing)
    {
        int cut = ForceGeometry::CutAlongSegment(*body, mRayA, mRayB);
        cut += ForceGeometry::CutAcrossSweep(*body, mLastRayA, mLastRayB, mRayA, mRayB);
        if (cut > 0 && std::find(mCutBodies.begin(), mCutBodies.end(), body) == mCutBodies.end())
            mCutBodies.push_back(body);
    }
    else
        ForceGeometry::PushAwayFromSegment(
            *body, mRayA, mRayB, ForceGeometry::kWeaponPushRadiusFactor * body->terminalSpacing.x);
}
