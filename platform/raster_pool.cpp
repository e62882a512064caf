#include "platform/detail/raster_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <cstring>
#include <fcntl.h>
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

// A batch's triangles cut into horizontal bands of rows.
struct Job {
  const Recorded* tris = nullptr;
  size_t count = 0;
  int top = 0, bandHeight = 1;
};

// Band -1: every row at once.
void DrawBand(void* ctx, int band) {
  const Job& job = *static_cast<const Job*>(ctx);
  const int b0 = band < 0 ? INT32_MIN : job.top + band * job.bandHeight,
            b1 = band < 0 ? INT32_MAX : b0 + job.bandHeight;
  for (size_t i = 0; i < job.count; ++i) {
    const Recorded& r = job.tris[i];
    if (r.y1 <= b0 || r.y0 >= b1) continue;
    DrawTriangleRows(r.target, r.state, r.v[0], r.v[1], r.v[2], nullptr, b0, b1, true);
  }
}

inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Cores the workers may have: the processor's threads less the threads the kernel counts as
// runnable, this one among them (read at most every 50 ms; all of them when unknown). On a
// host whose cores are all busy, a woken worker takes a core from the drawing thread.
int SpareCores() {
  static std::chrono::steady_clock::time_point last;
  static int spare = INT32_MAX;
  const auto now = std::chrono::steady_clock::now();
  if (now - last < std::chrono::milliseconds(50) && last.time_since_epoch().count() != 0) return spare;
  last = now;
  spare = INT32_MAX;
  const int fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return spare;
  char text[128];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return spare;
  text[n] = 0;
  // "0.50 0.40 0.30 3/412 12345": the fourth field is runnable/all.
  const char* p = text;
  for (int field = 0; field < 3 && p; ++field) {
    p = std::strchr(p, ' ');
    if (p) ++p;
  }
  if (!p || *p < '0' || *p > '9') return spare;
  int running = 0;
  for (; *p >= '0' && *p <= '9' && running < 1000000; ++p) running = running * 10 + (*p - '0');
  if (*p == '/' && running > 0) spare = std::max(0, static_cast<int>(std::thread::hardware_concurrency()) - running);
  return spare;
}

// Bands are handed out one at a time from one word holding the run's number, its band count
// and the next band, so a worker that wakes after its run has ended takes nothing. The caller
// draws bands too and waits only for the bands a worker took: a worker that is slow to wake
// (a loaded host) costs nothing, the caller draws its bands instead.
class Pool {
 public:
  static constexpr int kMaxBands = (1 << 20) - 1;

  // Runs fn(ctx, band) for every band in [0, bands) on the caller and as many of `workers`
  // threads as get a band (and, with `spareOnly`, have a spare core); with `whole`,
  // fn(ctx, -1) does all bands at once, for the caller alone.
  void Run(int bands, RasterBandFn fn, void* ctx, int workers, bool spareOnly, bool whole) {
    Resize(workers);
    if (bands <= 0) return;
    const int wake = std::min({workers, bands - 1, spareOnly ? SpareCores() : INT32_MAX});
    if (wake <= 0 && whole) {
      fn(ctx, -1);
      return;
    }
    for (int first = 0; first < bands; first += kMaxBands)
      RunPart(first, std::min(bands - first, kMaxBands), fn, ctx, wake);
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    stop_ = false;
    tickets_ = 0;
  }

  int Running() const { return static_cast<int>(threads_.size()); }

 private:
  static constexpr int kBandBits = 20;
  static constexpr uint64_t kBandMask = (uint64_t{1} << kBandBits) - 1;

  void RunPart(int first, int bands, RasterBandFn fn, void* ctx, int most) {
    fn_ = fn;
    ctx_ = ctx;
    first_ = first;
    finished_.store(0, std::memory_order_relaxed);
    const uint64_t run = ++runs_ & ((uint64_t{1} << (64 - 2 * kBandBits)) - 1);
    next_.store((run << (2 * kBandBits)) | (static_cast<uint64_t>(bands) << kBandBits), std::memory_order_release);
    const int wake = std::min(most, bands - 1);
    if (wake > 0) {
      {
        std::lock_guard<std::mutex> lock(m_);
        tickets_ = wake;
      }
      if (wake == static_cast<int>(threads_.size())) wake_.notify_all();
      else
        for (int i = 0; i < wake; ++i) wake_.notify_one();
    }
    const int mine = DrawBands();
    // The bands still being drawn are near their end; a sleep now could cost a time slice on
    // a loaded host before this thread runs again, so spin a little first.
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
    for (int spin = 0; finished_.load(std::memory_order_acquire) + mine != bands; ++spin) {
      if ((spin & 63) == 63 && std::chrono::steady_clock::now() > until) break;
      Relax();
    }
    if (finished_.load(std::memory_order_acquire) + mine == bands) return;
    std::unique_lock<std::mutex> lock(m_);
    target_ = bands - mine;
    done_.wait(lock, [&] { return finished_.load(std::memory_order_acquire) == target_; });
    target_ = -1;
  }

  // Draws bands of the run in progress until none is left; returns how many.
  int DrawBands() {
    int drawn = 0;
    uint64_t word = next_.load(std::memory_order_acquire);
    for (;;) {
      const uint64_t band = word & kBandMask, bands = (word >> kBandBits) & kBandMask;
      if (band >= bands) return drawn;
      if (!next_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
      // The run cannot end before this band is counted, so its function stays in place.
      fn_(ctx_, first_ + static_cast<int>(band));
      ++drawn;
      word = next_.load(std::memory_order_acquire);
    }
  }

  void Resize(int workers) {
    if (static_cast<int>(threads_.size()) == workers) return;
    Stop();
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
  }

  void Work() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || tickets_ > 0; });
      if (stop_) return;
      --tickets_;
      lock.unlock();
      const int drawn = DrawBands();
      const int finished = drawn > 0 ? finished_.fetch_add(drawn, std::memory_order_acq_rel) + drawn : -2;
      lock.lock();
      if (finished == target_) done_.notify_one();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable wake_, done_;
  int tickets_ = 0;  // workers still to wake for the run in progress
  bool stop_ = false;
  std::atomic<uint64_t> next_{0};  // run number, band count, next band
  std::atomic<int> finished_{0};   // bands the workers have drawn in the run in progress
  int target_ = -1;                // the workers' bands the caller waits for
  uint64_t runs_ = 0;
  RasterBandFn fn_ = nullptr;
  void* ctx_ = nullptr;
  int first_ = 0;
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
  const int y0 = std::max(t.clipY0, static_cast<int>(std::floor(std::max(lo, -1e9f))));
  const int y1 = std::min(t.clipY1, static_cast<int>(std::ceil(std::min(hi, 1e9f))) + 1);
  if (y0 >= y1) return;
  gRecorded.push_back({t, st, {a, b, c}, y0, y1});
}

}  // namespace

int DefaultRasterThreads() {
  const int hw = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(hw - 1, 0, 8);
}

void SetRasterThreads(int workers) { gRequested = std::min(workers, 64); }

int RasterThreads() { return gRequested < 0 ? DefaultRasterThreads() : gRequested; }

void BeginRasterBatch() {
  // With the default workers and no core spare, the batch draws at once as without a pool.
  if (gOpen++ == 0) gBatchWorkers = gRequested < 0 && SpareCores() == 0 ? 0 : RasterThreads();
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
  job.bandHeight = std::max(4, (rows + parts - 1) / parts);
  ThePool().Run((rows + job.bandHeight - 1) / job.bandHeight, DrawBand, &job, gBatchWorkers, gRequested < 0, true);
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
  if (extent) DrawTriangleRows(t, st, a, b, c, extent, INT32_MIN, INT32_MAX, false);
  Record(t, st, a, b, c);
}

void RunRasterBands(int bands, RasterBandFn fn, void* ctx) {
  if (bands <= 0 || !fn) return;
  ThePool().Run(bands, fn, ctx, RasterThreads(), gRequested < 0, false);
}

void StopRasterPool() {
  if (gOpen == 0) ThePool().Stop();
}

int RasterPoolThreadsRunning() { return ThePool().Running(); }

}  // namespace plat
