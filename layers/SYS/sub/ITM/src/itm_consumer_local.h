// itm_consumer_local.h - the virtual consumer part of the task manager, as
// the task files of the sub reach it.
#pragma once

#include <cstdint>

#include "itm.h"

// Builds the consumer and group tables from the static pool and resets the
// FIFO name to "ConFifo0" (ITM_Init).
void itm_BuildConsumerTables();

// Task control, destruction and priority of a virtual consumer.
void itm_ControlConsumerTask(ITM_TASK_ID taskID, CONTROL_TYPE control);
void itm_DestroyConsumerTask(ITM_TASK_ID taskID);
void itm_SetConsumerPriority(ITM_TASK_ID taskID, std::uint8_t priorityLevel);

// The FIFO of a consumer task group.
KRN_PIPE* itm_GroupFifo(std::uint8_t groupIndex);
