// Triangle batches drawn across worker threads. A batch records the triangles drawn between
// BeginRasterBatch and EndRasterBatch on the one drawing thread; EndRasterBatch splits the
// rows into horizontal bands and draws every band, on the workers and the caller, with all
// the batch's triangles in their recorded order, so every pixel sees the same draws in the
// same order as without the pool. With no workers, nothing is recorded and draws happen at
// once. Surface locks, blits and device contexts draw the open batch first; code that reads
// a render target's memory directly during a render calls FlushRasterBatch.
#pragma once

namespace plat {

// Workers besides the drawing thread; below 0 means the default, min(hardware threads - 1, 8).
// Takes effect at the next batch. A batch wakes only the workers that get a band; with the
// default, only those that also have a spare core (from the kernel's count of runnable
// threads), and with no core spare a batch draws at once, as without a pool.
void SetRasterThreads(int workers);
int RasterThreads();
int DefaultRasterThreads();

void BeginRasterBatch();
void EndRasterBatch();
bool RasterBatchOpen();
// Draws what is recorded so far; the batch stays open.
void FlushRasterBatch();

// Runs fn(ctx, band) once for every band in [0, bands), spread over RasterThreads() workers
// and the caller, each band on one thread, in no set order; returns when all have run. Only
// workers that get a band (and, with the default count, a spare core) are woken. From the
// drawing thread, not from inside a band.
using RasterBandFn = void (*)(void* ctx, int band);
void RunRasterBands(int bands, RasterBandFn fn, void* ctx);

// Joins the worker threads (they start again with the next batch that needs them).
void StopRasterPool();
// Worker threads alive now.
int RasterPoolThreadsRunning();

}  // namespace plat
