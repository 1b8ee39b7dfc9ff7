/*
 * Copies the shareCount counter, raised by TaskAssist::notifyShared, into the progress.
 */
#include "items/TaskShare.h"

#include "items/ItemClasses.h"

std::string TaskShare::getIcon() const { return "task_share.png"; }

void TaskShare::_updateImpl() { _progress = _counter("shareCount"); }

GR_REGISTER_CLASS(TaskShare, Task)
