/*
 * Finds the run interface by runtime type; null gives null.
 */
#include "shell/RunSeam.h"

#include "engine/scene/Node.h"

RunSeam* asRun(engine::Node* node) {
    return dynamic_cast<RunSeam*>(node);
}
