// The game records a replay compares: every program-wide record of the world, combat and
// scene code and the random state, flattened into named 64-bit values.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace replay {

enum class ValueKind : uint8_t { I32, U32, U8, F32, F64, Presence, Matrix };

struct Value {
  std::string name;  // gActors[1].position[0]
  ValueKind kind;
  const void* addr;  // the field; for Matrix, the frame pointer
  int cell = 0;      // Matrix: row * 4 + column of the world matrix
};

// One byte range a record description touched; what the coverage test reads.
struct Range {
  std::string name;
  const void* addr;
  size_t size;
};

class Builder {
 public:
  std::vector<Value> values;
  std::vector<Range> ranges;
  std::vector<std::string> roots;  // the program-wide names described

  void Root(const std::string& name) { roots.push_back(name); }
  void Scalar(const std::string& name, ValueKind kind, const void* addr, size_t size);
  void Frame(const std::string& name, const void* framePointer);
};

// Every recorded value, in a fixed order.
const std::vector<Value>& GameRecords();
// Program-wide records left out on purpose, each with its reason.
struct Exclusion {
  const char* name;
  const char* why;
};
const std::vector<Exclusion>& ExcludedRecords();
// The root names GameRecords describes.
const std::vector<std::string>& RecordRoots();

// The current values of GameRecords(), in order.
void Snapshot(std::vector<uint64_t>& out);
uint64_t HashValues(const std::vector<uint64_t>& values);
// A value as its kind reads: 12, -3, 1.5 (0x3fc00000), yes/no.
std::string FormatValue(ValueKind kind, uint64_t v);

// For the coverage test: the ranges each struct description touches, on a given object.
std::vector<Range> DescribeActor(const void* actor);
std::vector<Range> DescribeEffectSlot(const void* slot);
std::vector<Range> DescribeCamera(const void* camera);
std::vector<Range> DescribeFaceSet(const void* faces);
std::vector<Range> DescribeRoomRecord(const void* room);
std::vector<Range> DescribePlayerStatus(const void* status);
std::vector<Range> DescribeComboRecord(const void* combo);
std::vector<Range> DescribeSwordSpec(const void* sword);

}  // namespace replay
