#pragma once
// The device side of the "Группы", "Архивируемые данные" and "Отклонения" pages: each page's
// section of the model travels as one block of the catalogue (the groups, the archive
// selection, the deviation limits), byte for byte.
#include "device/PageRoutine.h"

class CProcessCommand;
class ProgressSink;
class UserPrompt;
struct ConfigModel;

// The three pages whose block is their section of the model.
enum class SelectionBlockId { Groups, Archive, Limits };

// The engine already points at the meter (the meter connection did that for the command).
bool ReadSelection(SelectionBlockId page, CProcessCommand& engine, ConfigModel& model, ProgressSink& progress,
                   UserPrompt& prompt, const PageHooks& hooks = {});
bool WriteSelection(SelectionBlockId page, CProcessCommand& engine, ConfigModel& model, ProgressSink& progress,
                    UserPrompt& prompt, const PageHooks& hooks = {});
