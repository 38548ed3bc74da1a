/*
 * Reaches the cursor through CEGUI's default GUI context, once the CEGUI singleton is known to
 * exist.
 */
#include "frame/input/GuiCursor.h"

#include <CEGUI/CEGUI.h>

void SetGuiCursorVisible(bool visible)
{
    CEGUI::System* gui = CEGUI::System::getSingletonPtr();
    if (!gui)
        return;
    CEGUI::MouseCursor& cursor = gui->getDefaultGUIContext().getMouseCursor();
    if (visible)
        cursor.show();
    else
        cursor.hide();
}
