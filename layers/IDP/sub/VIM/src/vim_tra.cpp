// vim_tra.cpp - the trace viewer: converts the 301 points of a trace object
// into display-controller lines and writes them into the trace memory of a
// display-driver trace, which the controller draws on its own over the
// trace area. No window is involved; the next update pass's frame shows
// the new memory.
#include <array>
#include <cstdint>

#include "dis.h"
#include "idb.h"
#include "lib_unit.h"
#include "vim.h"
#include "vim_local.h"
#include "wim.h"

namespace {

// Placeholder handle of a free record; VIM_traCreate replaces it with the one DIS_CreateTrace
// returns.
constexpr std::uint8_t vim_kNoTrace = 8;
// Controller line of diagram row 0: screen line 35 plus the controller's 8.
constexpr std::int32_t vim_kFirstTraceLine = 43;
// A point whose maximum lies less than 5 dB above its minimum is one line.
constexpr LIB_LEVEL vim_kSingleLineSpan = 290275;
constexpr std::uint8_t vim_kTraceGroupLevel = 2;

struct vim_TraViewer {
  std::uint8_t used;
  ITM_TASK_ID consumerTask;
  DIS_TRACE_HANDLE trace;
  std::array<DOB_HANDLE, VIM_TRA_MAX_CONNECTIONS> dobHandles;
  // Points blanked from the sweep position onward: with 3 and a position of 100, points 100 to 102
  // stay empty; 0 blanks none.
  std::uint8_t gap;
};

constexpr vim_TraViewer vim_kFreeViewer{0, vim_kNoTask, vim_kNoTrace, {nullptr}, 0};

// The index into this array is the viewer handle callers get, so a record must not move while its
// viewer exists.
std::array<vim_TraViewer, VIM_TRA_MAX_NR_VIEWERS> sViewer{};

void vim_traCheckHandle(std::uint16_t hViewer) {
  // The range test comes first, so a handle beyond the array is never used as an index.
  IDB_ASSERT_MSG((hViewer < VIM_TRA_MAX_NR_VIEWERS) && (sViewer[hViewer].used),
                 "(hViewer < VIM_TRA_MAX_NR_VIEWERS) && (sViewer[ hViewer].used)");
}

void vim_traCheckObject(DOB_HANDLE hDob) {
  IDB_ASSERT_MSG(DOB_QueryDataObjectType(hDob) == DOB_TRACE,
                 "DOB_QueryDataObjectType( hDob) == DOB_TRACE");
}

// The trace memory word of one point.
std::uint16_t vim_traPointWord(LIB_LEVEL minimum, LIB_LEVEL maximum, LIB_LEVEL offset,
                               std::int32_t pixelFactor, std::int32_t linLog) {
  // A minimum of INT32_MAX skips the conversion and gives the same empty word as a point in the
  // sweep gap.
  if (minimum == INT32_MAX) return 0;
  std::int32_t minLine =
      LIB_LevelToDisplayRow(minimum, offset, pixelFactor, linLog) + vim_kFirstTraceLine;
  const std::int32_t maxLine =
      LIB_LevelToDisplayRow(maximum, offset, pixelFactor, linLog) + vim_kFirstTraceLine;
  // Wide enough apart only when the difference does not overflow.
  const std::int64_t span = static_cast<std::int64_t>(maximum) - minimum;
  // A span of exactly 290275 still keeps two lines; anything smaller collapses onto the line of
  // the maximum.
  if (span < vim_kSingleLineSpan) minLine = maxLine;
  return static_cast<std::uint16_t>(minLine + 256 * maxLine);
}

// Writes the object's points into the viewer's trace memory.
void vim_traRedraw(std::uint16_t hViewer, DOB_HANDLE hDob) {
  vim_traCheckHandle(hViewer);
  vim_traCheckObject(hDob);
  const vim_TraViewer& viewer = sViewer[hViewer];
  // The semaphore is taken before the object lock and released after it. Code that needs both must
  // keep this order, or two tasks could block each other.
  WIM_ObtainSemaphore();
  IDH_ConsumerLockDataObject(hDob);
  const std::int32_t pixelFactor = DOB_TrcQueryPixelFactor(hDob);
  const std::int32_t linLog = DOB_TrcQueryLinLog(hDob);
  const LIB_LEVEL offset = DOB_TrcQueryOffset(hDob);
  const LIB_LEVEL* pMin = DOB_TrcGetMinValues(hDob, 0);
  const LIB_LEVEL* pMax = DOB_TrcGetMaxValues(hDob, 0);
  const int sweepPosition = DOB_TrcQuerySweepPosition(hDob);
  std::uint8_t* pMemory = DIS_GetTraceMemory(viewer.trace);
  for (int i = 0; i < DOB_NR_OF_TRACE_POINTS; ++i) {
    // The gap does not wrap round: at position 300 with gap 3 only the last point is blanked, and
    // at 301 none is.
    const bool inGap = sweepPosition <= i && i < sweepPosition + viewer.gap;
    const std::uint16_t word =
        inGap ? 0 : vim_traPointWord(pMin[i], pMax[i], offset, pixelFactor, linLog);
    const int column = vim_kTraceAreaX + i;
    // The memory is indexed by screen column, two bytes each, low byte first, whatever the
    // processor's byte order.
    pMemory[2 * column] = static_cast<std::uint8_t>(word & 0xFFu);
    pMemory[2 * column + 1] = static_cast<std::uint8_t>(word >> 8);
  }
  IDH_ConsumerUnlockDataObject(hDob);
  WIM_ReleaseSemaphore();
}

void vim_traConsume(IDH_OBJECT_MASK objects, IDH_NOTIFICATION notification,
                    std::uint32_t userData) {
  // The user data is the viewer handle that VIM_traCreate gave to the consumer task.
  const auto hViewer = static_cast<std::uint16_t>(userData);
  vim_traCheckHandle(hViewer);
  IDB_ASSERT(notification == IDH_CONSUME);
  vim_traRedraw(hViewer, IDH_GetNextDataObject(&objects));
}

}  // namespace

// Frees the records without deleting traces or tasks, so it must run before the first create.
void VIM_traInit() { sViewer.fill(vim_kFreeViewer); }

void VIM_traStartup() {}

std::uint16_t VIM_traCreate(const VIM_TRA_SETTINGS* pSettings) {
  IDB_ASSERT(pSettings != NULL);
  std::uint16_t hViewer = 0;
  while (hViewer < VIM_TRA_MAX_NR_VIEWERS && sViewer[hViewer].used) ++hViewer;
  IDB_ASSERT_MSG(hViewer < VIM_TRA_MAX_NR_VIEWERS, "Too many viewers created");
  vim_TraViewer& viewer = sViewer[hViewer];
  viewer = vim_kFreeViewer;
  // Marked used before the consumer task exists, because vim_traConsume asserts on a record that
  // is not.
  viewer.used = 1;
  viewer.gap = pSettings->gap;
  viewer.consumerTask = vim_CreateConsumerTask(vim_traConsume, hViewer);
  // Every viewer sets up the same trace group, so each create repeats these identical group
  // settings.
  DIS_SetTraceGroupWindow(DIS_TRACE_GROUP_A_MAIN, vim_kTraceAreaX, vim_kTraceAreaY,
                          vim_kTraceAreaWidth, vim_kTraceAreaHeight);
  DIS_SetTraceGroupLevel(DIS_TRACE_GROUP_A_MAIN, vim_kTraceGroupLevel);
  viewer.trace = DIS_CreateTrace(DIS_TRACE_GROUP_A_MAIN, pSettings->tracePriority);
  DIS_SetTraceCycle(viewer.trace, 0);
  DIS_SetTraceColors(viewer.trace, pSettings->traceColor1, pSettings->traceColor2);
  DIS_SetTraceDotJoin(viewer.trace, 1);
  // Switched on last, when cycle, colours and dot joining are already set.
  DIS_EnableTrace(viewer.trace, 1);
  return hViewer;
}

void VIM_traConnect(std::uint16_t hViewer, DOB_HANDLE hDob) {
  vim_traCheckHandle(hViewer);
  vim_traCheckObject(hDob);
  vim_ConnectObject(sViewer[hViewer], hDob, "dobIndex < VIM_TRA_MAX_CONNECTIONS",
                    [&] { vim_traRedraw(hViewer, hDob); });
}

void VIM_traDisconnect(std::uint16_t hViewer, DOB_HANDLE hDob) {
  vim_traCheckHandle(hViewer);
  vim_traCheckObject(hDob);
  vim_DisconnectObject(sViewer[hViewer], hDob, "The indicated DOB was not connected");
}

void VIM_traDestroy(std::uint16_t hViewer) {
  vim_CheckNoObjects(sViewer, hViewer, "sViewer[ hViewer].dobHandles[dobIndex] == NULL");
  vim_traCheckHandle(hViewer);
  vim_TraViewer& viewer = sViewer[hViewer];
  DIS_EnableTrace(viewer.trace, 0);
  DIS_DeleteTrace(viewer.trace);
  ITM_DestroyTask(viewer.consumerTask);
  // Clearing the record makes the slot available to VIM_traCreate and lets later calls with this
  // handle assert.
  viewer = vim_kFreeViewer;
}
