// sac_sweep_build.cpp - the check and the build of a sweep object: its
// frequency range cut into subsweeps at the synthesizer's segment limits,
// the marker subsweeps placed where the trace reaches the marker, pieces
// the synthesizer cannot sweep merged away, the trace points shared among
// the pieces, and the shared setups filled.
#include <algorithm>

#include "drv_sim.h"
#include "idb.h"
#include "sac_local.h"

namespace {

// Checks a sweep's settings and turns them into the subsweep list that gets run. SAC_CheckSweep
// validates first and then, by state, builds everything, refreshes a held sweep or does nothing. A
// full build empties the list, creates the pieces in running order, merges them, shares out the
// trace points and only then fills the trigger, conditioners and marker setups, each step working
// on the list the previous one left. The list is shared and reached through handles, not stored in
// the sweep object, so a handle must not be used after its subsweep is released.
constexpr std::int32_t kModeFreq = static_cast<std::int32_t>(SWP_MODE_FREQ);
constexpr std::int32_t kModeTime = static_cast<std::int32_t>(SWP_MODE_TIME);
constexpr float kMinFreqSweepTime = 0.001f;      // s
constexpr float kRestartOnContinueTime = 0.03f;  // s
// Compared with >=, so a piece of exactly 10 MHz still counts as narrow and one of 10000001 Hz
// does not.
constexpr double kNarrowPiece = 10000001.0;      // Hz
constexpr double kWholeHz = 1.0;                 // Hz

// Called by both trace builders but not by the rebuild: the detector, frequencies, sweep time and
// RBW have only build setters, so none of them can change while the sweep is held.
void sac_HandToSimulation(const sac_TraceSampler& trace, const sac_Conditioners& conditioners) {
  DRV_SimSetLinearDetection(trace.detector);
  // The span only tells zero span from a frequency sweep; each point's
  // frequency the simulation takes from the processing chain's point table.
  DRV_SimSetStopFrequency(trace.stopFreq);
  DRV_SimSetStartFrequency(trace.startFreq);
  DRV_SimSetSweepTime(trace.sweepTime);
  DRV_SimSetRbw(conditioners.rbw);
}

// Builds zero span as a single subsweep tuned to the start frequency, with all points in it, so no
// points have to be shared out. An enabled counter follows as a second subsweep; audio is not
// handled because SAC_CheckSweep refuses it in zero span.
void sac_BuildTimeTrace(const sac_Conditioners* conditioners, const sac_TraceSampler* timeTrace,
                        std::int32_t table, const sac_FreqCounter* freqMeas) {
  IDB_ASSERT_MSG((conditioners != nullptr) && (timeTrace != nullptr) && (freqMeas != nullptr),
                 "(conditioners != NULL) && (timeTrace != NULL) && (freqMeas != NULL)");
  sac_HandToSimulation(*timeTrace, *conditioners);
  const SAC_SUBSWEEP hSub = sac_CreateSubsweep(SSWP_TYPE_TIME_TRACE);
  // The cast drops the fraction of a hertz for the table lookup only; the tuning below uses the
  // full start frequency.
  const SAC_SEGMENT seg = sac_GetSegment(table, static_cast<std::uint32_t>(timeTrace->startFreq));
  sac_SetTimeSegment(hSub, seg.prescaler, seg.refDivider, seg.vco, seg.ifOffset);
  sac_SetTimeParams(hSub, timeTrace->startFreq, timeTrace->nrData, timeTrace->sweepTime);
  sac_SetSubsweepDetector(hSub, timeTrace->detector);
  // A short zero-span trace is not worth resuming: it starts afresh.
  if (timeTrace->sweepTime <= kRestartOnContinueTime) sac_SetRestartOnContinue(hSub, 1);
  if (freqMeas->enabled) sac_CreateSubsweep(SSWP_TYPE_FREQ);
}

// Tests the handle before asking for the type, so callers can pass a neighbour that does not exist
// at either end of the list.
bool sac_IsFreqTrace(SAC_SUBSWEEP hSub) {
  return (hSub != sac_INVALID_SUBSWEEP) && (sac_QuerySubsweepType(hSub) == SSWP_TYPE_FREQ_TRACE);
}

// Needs a valid handle, unlike sac_IsFreqTrace; the caller tests for the end of the list first.
bool sac_IsMarker(SAC_SUBSWEEP hSub) {
  const std::int32_t type = sac_QuerySubsweepType(hSub);
  return (type == SSWP_TYPE_AUDIO) || (type == SSWP_TYPE_FREQ);
}

// Merges a narrow piece into a neighbour with the same IF offset; true
// when it did.
bool sac_AppendToNeighbour(SAC_SUBSWEEP hSub) {
  IDB_ASSERT_MSG(sac_QuerySubsweepType(hSub) == SSWP_TYPE_FREQ_TRACE,
                 "sac_QuerySubsweepType(hSub) == SSWP_TYPE_FREQ_TRACE");
  // Only the neighbour's range is widened here; the caller releases hSub. A marker subsweep next
  // to hSub prevents a merge on that side, since it is no trace piece. The left neighbour is tried
  // first: with 100 to 200 MHz on the left and 200 to 205 MHz here, the left piece becomes 100 to
  // 205 MHz.
  const std::int32_t ifOffset = sac_QueryIfOffset(hSub);
  const SAC_SUBSWEEP left = sac_GetPrevSubsweep(hSub);
  const SAC_SUBSWEEP right = sac_GetNextSubsweep(hSub);
  if (sac_IsFreqTrace(left) && (sac_QueryIfOffset(left) == ifOffset)) {
    sac_SetFreqStop(left, sac_QueryFreqStop(hSub));
    return true;
  }
  if (sac_IsFreqTrace(right) && (sac_QueryIfOffset(right) == ifOffset)) {
    sac_SetFreqStart(right, sac_QueryFreqStart(hSub));
    return true;
  }
  return false;
}

// The nearest trace piece beyond the marker subsweeps next to hSub in one
// direction, or sac_INVALID_SUBSWEEP.
SAC_SUBSWEEP sac_TracePieceBeyondMarkers(SAC_SUBSWEEP hSub, bool toLeft) {
  // Walks over a counter and an audio subsweep alike and stops at the first other entry, or at the
  // end of the list.
  SAC_SUBSWEEP h = toLeft ? sac_GetPrevSubsweep(hSub) : sac_GetNextSubsweep(hSub);
  while ((h != sac_INVALID_SUBSWEEP) && sac_IsMarker(h)) {
    h = toLeft ? sac_GetPrevSubsweep(h) : sac_GetNextSubsweep(h);
  }
  return sac_IsFreqTrace(h) ? h : sac_INVALID_SUBSWEEP;
}

// A missing neighbour is fine, as at either end of the list. Zero-span and power subsweeps have no
// place in a frequency sweep and are fatal; the flag only selects the message.
void sac_AssertNeighbourKind(SAC_SUBSWEEP hSub, bool left) {
  if (hSub == sac_INVALID_SUBSWEEP) return;
  const std::int32_t type = sac_QuerySubsweepType(hSub);
  if ((type == SSWP_TYPE_FREQ_TRACE) || (type == SSWP_TYPE_AUDIO) || (type == SSWP_TYPE_FREQ)) {
    return;
  }
  if (left) {
    IDB_FATAL(
        "(sac_QuerySubsweepType(subLeft) == SSWP_TYPE_AUDIO) || "
        "(sac_QuerySubsweepType(subLeft) == SSWP_TYPE_FREQ)");
  }
  IDB_FATAL(
      "(sac_QuerySubsweepType(subRight) == SSWP_TYPE_AUDIO) || "
      "(sac_QuerySubsweepType(subRight) == SSWP_TYPE_FREQ)");
}

// Hands the range of a piece the synthesizer cannot sweep to a neighbour:
// a trace piece beside it, else the nearest trace piece past the marker
// subsweeps beside it. Without any, the range is given up and the marker
// subsweeps stay.
void sac_RemoveSuperfluous(SAC_SUBSWEEP hSuperfluous) {
  IDB_ASSERT_MSG(sac_QuerySubsweepType(hSuperfluous) == SSWP_TYPE_FREQ_TRACE,
                 "sac_QuerySubsweepType(hSuperfluous) == SSWP_TYPE_FREQ_TRACE");
  // Neighbours and range are read before the release at the end, while the handle is still valid.
  const SAC_SUBSWEEP subLeft = sac_GetPrevSubsweep(hSuperfluous);
  const SAC_SUBSWEEP subRight = sac_GetNextSubsweep(hSuperfluous);
  sac_AssertNeighbourKind(subLeft, true);
  sac_AssertNeighbourKind(subRight, false);
  const double start = sac_QueryFreqStart(hSuperfluous);
  const double stop = sac_QueryFreqStop(hSuperfluous);
  if (sac_IsFreqTrace(subLeft)) {
    sac_SetFreqStop(subLeft, stop);
  } else if (sac_IsFreqTrace(subRight)) {
    sac_SetFreqStart(subRight, start);
  } else if ((subLeft == sac_INVALID_SUBSWEEP) && (subRight == sac_INVALID_SUBSWEEP)) {
    // A lone piece that cannot be swept leaves nothing to measure.
    IDB_FATAL("FALSE");
  } else {
    // Here at least one neighbour exists and those that do are marker subsweeps, so the search
    // goes past them. With a trace to 200 MHz, a counter, then a piece from 200 to 200.5 MHz, the
    // trace is stretched to 200.5 MHz and the counter keeps its place in the list.
    const SAC_SUBSWEEP beyondLeft = (subLeft != sac_INVALID_SUBSWEEP)
                                        ? sac_TracePieceBeyondMarkers(hSuperfluous, true)
                                        : sac_INVALID_SUBSWEEP;
    const SAC_SUBSWEEP beyondRight = (subRight != sac_INVALID_SUBSWEEP)
                                         ? sac_TracePieceBeyondMarkers(hSuperfluous, false)
                                         : sac_INVALID_SUBSWEEP;
    if (beyondLeft != sac_INVALID_SUBSWEEP) {
      sac_SetFreqStop(beyondLeft, stop);
    } else if (beyondRight != sac_INVALID_SUBSWEEP) {
      sac_SetFreqStart(beyondRight, start);
    }
  }
  sac_ReleaseSubsweep(hSuperfluous);
}

void sac_OptimizeSubsweeps() {
  // Pass 1: merge narrow pieces into a neighbour with the same IF offset.
  bool merged = true;
  // Each merge releases the piece the loop stands on, so the walk starts again from the head
  // instead of asking a released handle for its successor. The restart also sees the widened
  // neighbour. Each round but the last removes one piece, so the loop ends.
  while (merged) {
    merged = false;
    for (SAC_SUBSWEEP h = sac_GetFirstSubsweep(); h != sac_INVALID_SUBSWEEP;
         h = sac_GetNextSubsweep(h)) {
      if (!sac_IsFreqTrace(h)) continue;
      if ((sac_QueryFreqStop(h) - sac_QueryFreqStart(h)) >= kNarrowPiece) continue;
      if (sac_AppendToNeighbour(h)) {
        sac_ReleaseSubsweep(h);
        merged = true;
        break;
      }
    }
  }
  // Pass 2: remove the pieces the synthesizer cannot sweep.
  bool removed = true;
  // Runs after the merging, so pieces are judged by their merged ranges. It restarts after each
  // removal for the same reasons, and a neighbour that took over a range is tested again with its
  // new limits.
  while (removed) {
    removed = false;
    for (SAC_SUBSWEEP h = sac_GetFirstSubsweep(); h != sac_INVALID_SUBSWEEP;
         h = sac_GetNextSubsweep(h)) {
      if (!sac_IsFreqTrace(h) || sac_IsRepresentable(h)) continue;
      sac_RemoveSuperfluous(h);
      removed = true;
      break;
    }
  }
}

void sac_BuildFreqTrace(const sac_Conditioners* conditioners, const sac_TraceSampler* freqTrace,
                        std::int32_t table, const sac_FreqCounter* freqMeas,
                        const sac_AudioSampler* audioDemod) {
  IDB_ASSERT_MSG((conditioners != nullptr) && (freqTrace != nullptr) && (freqMeas != nullptr) &&
                     (audioDemod != nullptr),
                 "(conditioners != NULL) && (freqTrace != NULL) && (freqMeas != NULL) && "
                 "(audioDemod != NULL)");
  // Also keeps the division for the rate below away from zero.
  IDB_ASSERT_MSG(freqTrace->sweepTime > kMinFreqSweepTime, "freqTrace->sweepTime > 0.001f");
  double subStart = freqTrace->startFreq;
  const double sweepStop = freqTrace->stopFreq;
  // Sweep rate in Hz per second, the same for each piece, so merging pieces later does not change
  // it. 100 to 200 MHz in 0.5 s gives 200 MHz per second.
  const double rate = (freqTrace->stopFreq - freqTrace->startFreq) / freqTrace->sweepTime;
  sac_HandToSimulation(*freqTrace, *conditioners);

  bool marker = false;
  double markerFreq = 0.0;
  // There is one marker position for both samplers: if both are enabled, the audio frequency set
  // below replaces the counter's.
  if (freqMeas->enabled) {
    marker = true;
    markerFreq = freqMeas->frequency;
  }
  if (audioDemod->enabled) {
    marker = true;
    markerFreq = audioDemod->frequency;
  }
  // The trace's axis holds whole hertz: a marker on its first or last
  // point may lie less than a hertz outside a sweep whose ends are none,
  // and is counted and listened to at that end.
  IDB_ASSERT_MSG(
      !marker || ((markerFreq > subStart - kWholeHz) && (markerFreq < sweepStop + kWholeHz)),
      "!marker || ( (markerFreq > subStart - 1.0) && (markerFreq < sweepStop + 1.0) )");
  // The loop relies on the marker lying inside the sweep. One beyond the stop would never be
  // reached and the loop would not end; one below the start would give a piece running backwards.
  // With a start of 100.4 Hz, a marker at 100 Hz moves to 100.4 Hz.
  if (marker) markerFreq = std::clamp(markerFreq, subStart, sweepStop);

  // Each pass adds either one trace piece or the marker subsweeps. With a sweep from 100 to 300
  // MHz, a segment limit at 200 MHz and a marker at 150 MHz, the list becomes 100 to 150, marker,
  // 150 to 200, 200 to 300. The loop also continues while the marker is pending, so a marker at
  // the very stop still gets its subsweeps.
  do {
    const SAC_SEGMENT seg = sac_GetSegment(table, static_cast<std::uint32_t>(subStart));
    // The piece ends at the nearest of the segment limit, the sweep's stop and a marker not yet
    // served.
    double subStop = seg.segEnd;
    if (sweepStop < subStop) subStop = sweepStop;
    if (marker && (markerFreq < subStop)) subStop = markerFreq;
    // The exact comparison of doubles is sound because subStart takes the marker's own value when
    // a piece was cut there. A marker at the sweep's start matches at once and puts its subsweeps
    // at the head of the list.
    if (!marker || (subStart != markerFreq)) {
      const SAC_SUBSWEEP hSub = sac_CreateSubsweep(SSWP_TYPE_FREQ_TRACE);
      sac_SetFreqSegment(hSub, seg.prescaler, seg.refDivider, seg.vco, seg.ifOffset);
      sac_SetFreqStart(hSub, subStart);
      sac_SetFreqStop(hSub, subStop);
      sac_SetFreqRate(hSub, rate);
      sac_SetSubsweepDetector(hSub, freqTrace->detector);
      // The next piece starts exactly where this one stops, so the ranges leave no gap.
      subStart = subStop;
    } else {
      // The trace has reached the marker: the counter first, then audio.
      if (freqMeas->enabled) sac_CreateSubsweep(SSWP_TYPE_FREQ);
      if (audioDemod->enabled) {
        const SAC_SUBSWEEP hSub = sac_CreateSubsweep(SSWP_TYPE_AUDIO);
        sac_SetAudioParams(hSub, audioDemod->demodType, audioDemod->time);
      }
      // subStart stays where it is, so the next pass continues the trace from the marker in the
      // same segment.
      marker = false;
    }
  } while ((subStart < sweepStop) || marker);

  sac_OptimizeSubsweeps();
}

// Each point belongs to the piece whose range holds its upper edge.
void sac_DistributeTracePoints(const sac_TraceSampler* freqTrace) {
  IDB_ASSERT_MSG(freqTrace != nullptr, "(freqTrace != NULL)");
  // Works on the merged pieces and must run after sac_OptimizeSubsweeps, or the released pieces'
  // points would be missing from their neighbours.
  const std::uint32_t nrData = freqTrace->nrData;
  double* pEdges = sac_PointFreqList();
  const double span = freqTrace->stopFreq - freqTrace->startFreq;
  // Computes each point's upper edge: a sweep from 100 to 400 MHz with 3 points has its edges at
  // 200, 300 and 400 MHz.
  for (std::uint32_t i = 0; i < nrData; ++i) {
    pEdges[i] = freqTrace->startFreq + (i + 1) * span / nrData;
  }
  // Rounding could put the computed last edge just above the stop frequency, where no piece would
  // take it and the count below would fail. The test keeps an empty trace from writing before the
  // list.
  if (nrData > 0) pEdges[nrData - 1] = freqTrace->stopFreq;

  // Pieces are in rising frequency order, so one running index is enough. With edges at 200, 300
  // and 400 MHz and pieces 100 to 250 and 250 to 400, the first gets 1 point and the second 2. A
  // piece that holds no edge gets 0 points.
  std::uint32_t subStartIndex = 0;
  for (SAC_SUBSWEEP h = sac_GetFirstSubsweep(); h != sac_INVALID_SUBSWEEP;
       h = sac_GetNextSubsweep(h)) {
    if (!sac_IsFreqTrace(h)) continue;
    const double stop = sac_QueryFreqStop(h);
    std::uint32_t n = 0;
    while ((subStartIndex + n < nrData) && (pEdges[subStartIndex + n] <= stop)) ++n;
    sac_SetFreqPoints(h, pEdges + subStartIndex, n);
    subStartIndex += n;
  }
  // Fails if the last trace piece ends below the sweep's stop, since the points above it then
  // belong to no piece.
  IDB_ASSERT_MSG(subStartIndex == freqTrace->nrData, "subStartIndex == freqTrace->nrData");
}

// Serves both the full build and the rebuild, so it sets everything and relies on nothing from an
// earlier source.
void sac_SetupTrigger(const sac_Trigger* trigger) {
  IDB_ASSERT_MSG(trigger != nullptr, "(trigger != NULL)");
  const sac_Trigger& t = *trigger;
  DRV_SimSetTriggerDelay(t.delay);
  DRV_SimSetTriggerMode(t.source);
  DRV_SimSetTriggerLow(t.levelLow);
  DRV_SimSetTriggerHigh(t.levelHigh);
  sac_SetTriggerDelay(t.delayMode, t.delay);
  // Each case programs both trigger kinds and gives the unused one condition 0. Without that, a
  // change of source on a held sweep would leave the former trigger set.
  switch (t.source) {
    case SAC_TRIGGER_FREE_RUN:
      sac_SetVideoTrigger(0, t.levelMode, t.levelLow, t.levelHigh, t.edge);
      sac_SetExternalTrigger(0, t.levelMode, t.edge);
      break;
    case SAC_TRIGGER_VIDEO:
      sac_SetVideoTrigger(t.condition, t.levelMode, t.levelLow, t.levelHigh, t.edge);
      sac_SetExternalTrigger(0, t.levelMode, t.edge);
      break;
    case SAC_TRIGGER_EXTERNAL:
      sac_SetExternalTrigger(t.condition, t.levelMode, t.edge);
      sac_SetVideoTrigger(0, t.levelMode, t.levelLow, t.levelHigh, t.edge);
      break;
    default:
      IDB_FATAL("FALSE");
  }
  // Only the first piece of a sweep waits for the trigger.
  SAC_SUBSWEEP hSub = sac_GetFirstSubsweep();
  // Marker subsweeps at the head are passed over, since the trigger belongs to the trace.
  while ((hSub != sac_INVALID_SUBSWEEP) && (sac_QuerySubsweepType(hSub) != SSWP_TYPE_FREQ_TRACE) &&
         (sac_QuerySubsweepType(hSub) != SSWP_TYPE_TIME_TRACE)) {
    hSub = sac_GetNextSubsweep(hSub);
  }
  IDB_ASSERT_MSG(hSub != sac_INVALID_SUBSWEEP, "hSub != sac_INVALID_SUBSWEEP");
  // Written for both outcomes, because in a rebuild the piece may still carry the flag of the
  // former source.
  sac_SetFreeRun(hSub, t.source == SAC_TRIGGER_FREE_RUN ? 1 : 0);
}

// Also used by the rebuild, where only the attenuation and IF gain can differ, as the other values
// have build setters only.
void sac_SetSharedConditioners(const SAC_SWEEP_OBJECT& sweep) {
  const sac_Conditioners& c = sweep.conditioners;
  sac_SetConditioners(c.rfAttenuation, c.ifGain, c.rbw, c.nonRmsDetect, c.vbw);
  sac_SetTrackingGenerator(sweep.trackingGenerator.enabled);
}

// A marker subsweep at the head of the list tunes the hardware to the
// sweep's start with the setups of the first trace piece; further down the
// marker subsweeps work where the previous piece ended.
void sac_ShareMarkerSetups() {
  sac_CheckSharedSetups();
  sac_CheckAllSubsweeps();
  const SAC_SUBSWEEP head = sac_GetFirstSubsweep();
  SYNC_HANDLE sync = SYNC_INVALID_HANDLE;
  DDC_HANDLE ddc = DDC_INVALID_HANDLE;
  DCON_HANDLE dcon = DCON_INVALID_HANDLE;
  sac_QueryFSetups(head, &sync, &ddc, &dcon);
  // A head with a valid sync handle already has setups of its own and is left alone.
  if (sync != SYNC_INVALID_HANDLE) return;
  SAC_SUBSWEEP h = sac_GetNextSubsweep(head);
  // Takes the setups of the first later subsweep with a valid sync handle, passing over a second
  // marker subsweep behind the head.
  while (h != sac_INVALID_SUBSWEEP) {
    sac_QueryFSetups(h, &sync, &ddc, &dcon);
    if (sync != SYNC_INVALID_HANDLE) break;
    h = sac_GetNextSubsweep(h);
  }
  // The ddc handle is not required here and is passed on as found.
  IDB_ASSERT_MSG((sync != SYNC_INVALID_HANDLE) && (dcon != DCON_INVALID_HANDLE),
                 "(fSetupSyncon != SYNC_INVALID_HANDLE) && (fSetupDcon != DCON_INVALID_HANDLE)");
  sac_SetSubsweepFSetups(head, sync, ddc, dcon);
}

void sac_BuildPowerMeas(const sac_PowerSampler* powMeas) {
  IDB_ASSERT_MSG((powMeas != nullptr) && powMeas->enabled, "(powMeas != NULL) && powMeas->enabled");
  const SAC_SUBSWEEP hSub = sac_CreateSubsweep(SSWP_TYPE_POW);
  sac_SetPowParams(hSub, powMeas->frequency, powMeas->mode);
}

}  // namespace

void sac_BuildSweep(SAC_HANDLE hSweep) {
  SAC_SWEEP_OBJECT& sweep = sac_SweepObject(hSweep);
  IDB_ASSERT_MSG(sweep.state == SWP_STATE_UNDER_CONSTRUCTION,
                 "sSweepObj[hSweep].state == SWP_STATE_UNDER_CONSTRUCTION");
  // The builders only add subsweeps, so old ones left in the list would stay among the new.
  sac_ReleaseAllSubsweeps();
  if (sweep.traceSampler.enabled) {
    // Asked for only with the trace sampler enabled, which sac_SelectSegTable asserts.
    const std::int32_t table = sac_SelectSegTable(hSweep);
    if (sweep.traceSampler.sweepMode == kModeTime) {
      sac_BuildTimeTrace(&sweep.conditioners, &sweep.traceSampler, table, &sweep.freqCounter);
    } else {
      sac_BuildFreqTrace(&sweep.conditioners, &sweep.traceSampler, table, &sweep.freqCounter,
                         &sweep.audioSampler);
      sac_DistributeTracePoints(&sweep.traceSampler);
    }
    // Comes after the pieces exist and are merged, because it looks for the first trace piece in
    // the list.
    sac_SetupTrigger(&sweep.trigger);
    sac_SetSharedConditioners(sweep);
    sac_ShareMarkerSetups();
  } else {
    // Without a trace the sweep consists of one power-sensor subsweep and needs no trigger or
    // conditioner setup.
    sac_BuildPowerMeas(&sweep.powerSampler);
    sac_CheckAllSubsweeps();
  }
  sweep.state = SWP_STATE_READY;
}

// Refreshes a held sweep in place: no subsweep is created or released, so the trace's cuts and
// point distribution stay valid. It can do so because hold setters touch only the trigger,
// attenuation, IF gain and the power sensor's frequency and mode.
void sac_RebuildSweep(SAC_HANDLE hSweep) {
  SAC_SWEEP_OBJECT& sweep = sac_SweepObject(hSweep);
  IDB_ASSERT_MSG(sweep.state == SWP_STATE_CHANGED, "sSweepObj[hSweep].state == SWP_STATE_CHANGED");
  if (sweep.traceSampler.enabled) {
    sac_SetupTrigger(&sweep.trigger);
    sac_SetSharedConditioners(sweep);
    sac_CheckSharedSetups();
  } else {
    // Finds the subsweep made by sac_BuildPowerMeas and writes the new frequency and mode into it.
    SAC_SUBSWEEP hSub = sac_GetFirstSubsweep();
    while ((hSub != sac_INVALID_SUBSWEEP) && (sac_QuerySubsweepType(hSub) != SSWP_TYPE_POW)) {
      hSub = sac_GetNextSubsweep(hSub);
    }
    IDB_ASSERT_MSG(hSub != sac_INVALID_SUBSWEEP, "hSub != sac_INVALID_SUBSWEEP");
    const sac_PowerSampler* powMeas = &sweep.powerSampler;
    IDB_ASSERT_MSG((powMeas != nullptr) && powMeas->enabled,
                   "(powMeas != NULL) && powMeas->enabled");
    sac_SetPowParams(hSub, powMeas->frequency, powMeas->mode);
    sac_CheckAllSubsweeps();
  }
  // Back in HELD, the sweep can be run again; sac_SetSweepLock refuses that in CHANGED.
  sweep.state = SWP_STATE_HELD;
}

// The settings are checked on each call, even when the state then needs no work. A LOCKED or IDLE
// sweep ends in the fatal default of the switch.
void SAC_CheckSweep(SAC_HANDLE hSweep) {
  const SAC_SWEEP_OBJECT& sweep = sac_SweepObject(hSweep);
  // The input must match an enabled sampler: RF needs the trace, the power sensor its own sampler.
  // A sweep with neither enabled always fails here.
  IDB_ASSERT_MSG(((sweep.input == INPUTSOURCE_RF) && sweep.traceSampler.enabled) ||
                     ((sweep.input == INPUTSOURCE_POWERSENSOR) && sweep.powerSampler.enabled),
                 "((sSweepObj[hSweep].input == INPUTSOURCE_RF) && "
                 "sSweepObj[hSweep].traceSampler.enabled) || ((sSweepObj[hSweep].input == "
                 "INPUTSOURCE_POWERSENSOR) && sSweepObj[hSweep].powerSampler.enabled)");
  IDB_ASSERT_MSG(!sweep.trackingGenerator.enabled || sweep.traceSampler.enabled,
                 "!sSweepObj[hSweep].trackingGenerator.enabled || "
                 "sSweepObj[hSweep].traceSampler.enabled");
  if (sweep.traceSampler.enabled) {
    const sac_TraceSampler& trace = sweep.traceSampler;
    IDB_ASSERT_MSG(trace.dataBurstSize <= trace.nrData,
                   "sSweepObj[hSweep].traceSampler.dataBurstSize <= "
                   "sSweepObj[hSweep].traceSampler.nrData");
    // Uses the sweep's own point count, so halving the points halves the required time.
    const float basic =
        sac_GetBasicSweepTime(trace.nrData, sweep.conditioners.rbw, sweep.conditioners.vbw);
    float minTime = 0.0f;
    if (trace.sweepMode == kModeFreq) {
      // Same factor as kFreqSweepFactor in sac_sweep.cpp, and 1.02 below equals kZeroSpanFactor;
      // each pair has to stay equal.
      minTime = basic * 4.0f;
    } else {
      IDB_ASSERT_MSG(trace.sweepMode == kModeTime,
                     "sSweepObj[hSweep].traceSampler.sweepMode == SWP_MODE_TIME");
      minTime = basic * 1.02f;
    }
    // A time equal to the minimum passes. The message converts seconds to milliseconds: 0.04816 s
    // is shown as 48.2 ms.
    IDB_ASSERT_MSG(trace.sweepTime >= minTime, "sweeptime must be > %.1f ms",
                   static_cast<double>(minTime * 1000.0f));
  }
  IDB_ASSERT_MSG(!(sweep.audioSampler.enabled && (sweep.traceSampler.sweepMode == kModeTime)),
                 "!(sSweepObj[hSweep].audioSampler.enabled && "
                 "(sSweepObj[hSweep].traceSampler.sweepMode == SWP_MODE_TIME))");
  IDB_ASSERT_MSG(!sweep.powerSampler.enabled || ((sweep.powerSampler.pErrorProc != nullptr) &&
                                                 (sweep.powerSampler.pResultProc != nullptr) &&
                                                 (sweep.powerSampler.pZeroProc != nullptr)),
                 "!sSweepObj[hSweep].powerSampler.enabled || "
                 "((sSweepObj[hSweep].powerSampler.pErrorProc != NULL) && "
                 "(sSweepObj[hSweep].powerSampler.pResultProc != NULL) && "
                 "(sSweepObj[hSweep].powerSampler.pZeroProc!= NULL) )");
  switch (sweep.state) {
    case SWP_STATE_UNDER_CONSTRUCTION:
      sac_BuildSweep(hSweep);
      break;
    case SWP_STATE_READY:
    case SWP_STATE_HELD:
      break;
    case SWP_STATE_CHANGED:
      sac_RebuildSweep(hSweep);
      break;
    default:
      IDB_FATAL("FALSE");
  }
}
