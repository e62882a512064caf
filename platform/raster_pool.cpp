/*
 * Stores triangles while a batch is open and later draws them in horizontal bands shared by worker
 * threads and the caller. DrawTriangle draws at once when no batch with workers is open; otherwise
 * it records a copy, which FlushRasterBatch turns into a Job for Pool::Run. Each row belongs to
 * one band and each band walks the triangles in recorded order, so overlapping triangles land in
 * the order they were submitted. The batch state is plain globals without a lock, so begin, draw,
 * flush and end belong on one thread.
 */
#include "platform/detail/raster_pool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/detail/raster.h"

namespace plat {

namespace {

struct Recorded {
  RenderTarget target;
  RasterState state;
  RasterVertex v[3];
  int y0, y1;  // rows the triangle may touch
};

// Lives on the stack of FlushRasterBatch while workers hold a bare pointer to it, so Run may not
// return before the last of them is done with it.
struct Job {
  const Recorded* tris = nullptr;
  size_t count = 0;
  int top = 0, bandHeight = 1, bands = 0;
  std::atomic<int> next{0};
};

void DrawBands(Job& job) {
  for (;;) {
    // Relaxed order is enough: the counter just hands out each number once, and the job's contents
    // reach the workers through the pool's mutex.
    const int band = job.next.fetch_add(1, std::memory_order_relaxed);
    if (band >= job.bands) return;
    const int b0 = job.top + band * job.bandHeight, b1 = b0 + job.bandHeight;
    for (size_t i = 0; i < job.count; ++i) {
      const Recorded& r = job.tris[i];
      if (r.y1 <= b0 || r.y0 >= b1) continue;
      DrawTriangleRows(r.target, r.state, r.v[0], r.v[1], r.v[2], nullptr, b0, b1, true);
    }
  }
}

class Pool {
 public:
  // Runs the job on `workers` threads and the caller; returns when every band is drawn.
  void Run(Job& job, int workers) {
    Resize(workers);
    {
      std::lock_guard<std::mutex> lock(m_);
      job_ = &job;
      // Counts every worker, even one that wakes after the bands have run out, because it will
      // still read the job.
      busy_ = static_cast<int>(threads_.size());
      ++generation_;
    }
    wake_.notify_all();
    DrawBands(job);
    std::unique_lock<std::mutex> lock(m_);
    done_.wait(lock, [&] { return busy_ == 0; });
    job_ = nullptr;
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    // Reset after the joins; otherwise threads started later would quit at once.
    stop_ = false;
  }

  int Running() const { return static_cast<int>(threads_.size()); }

 private:
  void Resize(int workers) {
    if (static_cast<int>(threads_.size()) == workers) return;
    Stop();
    uint64_t seen;
    {
      std::lock_guard<std::mutex> lock(m_);
      // Read before the threads start, so that a thread which first runs after Run has raised the
      // generation still sees a new job instead of missing it and leaving busy_ above zero.
      seen = generation_;
    }
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this, seen] { Work(seen); });
  }

  void Work(uint64_t seen) {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      Job* job = job_;
      lock.unlock();
      DrawBands(*job);
      lock.lock();
      if (--busy_ == 0) done_.notify_one();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable wake_, done_;
  uint64_t generation_ = 0;
  int busy_ = 0;
  bool stop_ = false;
  Job* job_ = nullptr;
};

// The pool of this process. A child made by fork has none of its parent's threads: it leaves
// the copied pool alone (its threads and locks are not its own) and starts its own.
struct PoolHolder {
  Pool* pool = nullptr;
  pid_t owner = 0;
  Pool* left[4] = {};  // pools of parents, kept reachable
  ~PoolHolder() {
    if (pool && owner == getpid()) pool->Stop();
  }
};
PoolHolder gHolder;

Pool& ThePool() {
  if (!gHolder.pool || gHolder.owner != getpid()) {
    if (gHolder.pool) {
      for (Pool*& slot : gHolder.left)
        if (!slot) {
          slot = gHolder.pool;
          break;
        }
    }
    gHolder.pool = new Pool();
    gHolder.owner = getpid();
  }
  return *gHolder.pool;
}

int gRequested = -1;
int gOpen = 0;          // nesting depth of open batches
int gBatchWorkers = 0;  // workers of the open batch
std::vector<Recorded> gRecorded;

bool Finite(const RasterVertex& v) { return std::isfinite(v.y); }

void Record(const RenderTarget& t, const RasterState& st, const RasterVertex& a, const RasterVertex& b,
            const RasterVertex& c) {
  if (!t.color || t.clipX1 <= t.clipX0 || t.clipY1 <= t.clipY0) return;
  if (!Finite(a) || !Finite(b) || !Finite(c)) return;
  const float lo = std::min({a.y, b.y, c.y}), hi = std::max({a.y, b.y, c.y});
  // Rows are half-open and one spare row is kept below: y from 2.3 to 5.1 gives y0 = 2 and y1 = 6
  // + 1 = 7, before clipping.
  const int y0 = std::max(t.clipY0, static_cast<int>(std::floor(std::max(lo, -1e9f))));
  const int y1 = std::min(t.clipY1, static_cast<int>(std::ceil(std::min(hi, 1e9f))) + 1);
  if (y0 >= y1) return;
  gRecorded.push_back({t, st, {a, b, c}, y0, y1});
}

}  // namespace

int DefaultRasterThreads() {
  // hardware_concurrency may return 0, which ends up as 0 workers, meaning direct drawing; 4 gives
  // 3, leaving a core for the caller.
  const int hw = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(hw - 1, 0, 8);
}

void SetRasterThreads(int workers) { gRequested = std::min(workers, 64); }

int RasterThreads() { return gRequested < 0 ? DefaultRasterThreads() : gRequested; }

void BeginRasterBatch() {
  // The worker count is fixed by the outermost batch; a SetRasterThreads call inside it takes
  // effect with the next one.
  if (gOpen++ == 0) gBatchWorkers = RasterThreads();
}

bool RasterBatchOpen() { return gOpen > 0 && gBatchWorkers > 0; }

void FlushRasterBatch() {
  if (gRecorded.empty()) return;
  int top = gRecorded[0].y0, bottom = gRecorded[0].y1;
  for (const Recorded& r : gRecorded) {
    top = std::min(top, r.y0);
    bottom = std::max(bottom, r.y1);
  }
  Job job;
  job.tris = gRecorded.data();
  job.count = gRecorded.size();
  job.top = top;
  // A few bands per thread, so that a thread with light bands takes more of them.
  const int rows = bottom - top, parts = (gBatchWorkers + 1) * 4;
  // With 100 rows and 3 workers, parts is 16, bandHeight 7 and bands 15. These cover 105 rows; the
  // surplus lies below the last triangle.
  job.bandHeight = std::max(4, (rows + parts - 1) / parts);
  job.bands = (rows + job.bandHeight - 1) / job.bandHeight;
  ThePool().Run(job, gBatchWorkers);
  gRecorded.clear();
}

void EndRasterBatch() {
  if (gOpen == 0) return;
  if (--gOpen == 0) {
    if (gBatchWorkers > 0) FlushRasterBatch();
    gBatchWorkers = 0;
  }
}

void DrawTriangle(const RenderTarget& t, const RasterState& st, const RasterVertex& a, const RasterVertex& b,
                  const RasterVertex& c, DrawExtent* extent) {
  if (!RasterBatchOpen()) {
    DrawTriangleRows(t, st, a, b, c, extent, INT32_MIN, INT32_MAX, true);
    return;
  }
  // The extent is asked for now, over all rows and with the last argument false, since the later
  // band calls pass nullptr for it.
  if (extent) DrawTriangleRows(t, st, a, b, c, extent, INT32_MIN, INT32_MAX, false);
  Record(t, st, a, b, c);
}

void StopRasterPool() {
  // Refused while a batch is open. A later flush starts workers again, because Resize finds the
  // count changed.
  if (gOpen == 0) ThePool().Stop();
}

int RasterPoolThreadsRunning() { return ThePool().Running(); }

}  // namespace plat
