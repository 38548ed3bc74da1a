#pragma once
// The demo program's frame: loads "ghoulfall.pscene" and hands over to the sibling programs.

#include "AddedModels.h"
#include "DemoBase.h"
#include "frame/ControlsPanel.h"

#include <vector>

class EmptyDemo : public DemoBase
{
public:
    ~EmptyDemo() override;
    void Update() override;
    // F1 starts "./MoofallDemo", else F3 "./StrollDemo"; either ends this program's loop once the
    // program has started. One that cannot be started is named with the reason, and the demo
    // runs on.
    bool ProcessFrame() override;
    // The frame's scene, the instructions overlay, the scene file, the models the user added,
    // then every body set to collide.
    void CreateScene() override;
    // Models to add once the scene file is loaded; set before Setup.
    void SetAddedModels(const AddedModels& models) { mAddedModels = models; }

    // What the demo sets on every body of its scene once it is loaded: collisions between all
    // terminals, surface terminals included, and the averaged-gradient solve.
    static void SetSceneBodySwitches(Physics::World& world);
    // Every control of the program, as the controls panel lists them.
    static const std::vector<Control>& Controls();

private:
    AddedModels mAddedModels;
};
