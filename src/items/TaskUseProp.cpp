/*
 * Copies the propsUsed counter, raised by TaskAssist::notifyPropUsed, into the progress.
 */
#include "items/TaskUseProp.h"

#include "items/ItemClasses.h"

std::string TaskUseProp::getIcon() const { return "task_use_prop.png"; }

void TaskUseProp::_updateImpl() { _progress = _counter("propsUsed"); }

GR_REGISTER_CLASS(TaskUseProp, Task)
