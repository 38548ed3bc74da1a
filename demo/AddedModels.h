#pragma once
// Models the user adds to the demo's scene from the command line (--add FILE): each is read
// by the asset importer, scaled to a creature's size, given a lattice of about a thousand
// terminals (its blueprint cached like the shipped creatures') and dropped above the board.

#include "frame/AddOptions.h"

#include <OgreVector.h>

#include <string>

class DemoBase;

// Where the n-th added model starts: rows of four above the scene's creatures, inside the
// narrower (slicers') walls.
Ogre::Vector3 AddedModelPosition(size_t n);

// The blueprint cache of an added model, in the working folder: AddedModelFileStem + "_cache.mbc".
std::string AddedModelCacheFileName(const std::string& path, const ImportedModel& model, double length);

// Adds every model to the demo, each printing "Added FILE: N terminals" or one line naming the
// file and why it could not be used; the demo goes on with the rest either way. Returns how many
// were added.
size_t AddModels(DemoBase& demo, const AddedModels& models);
