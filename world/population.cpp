/*
 * Decides what a room holds when it is entered and puts it there. PlanRoomPopulation reads the
 * room number, its leave count, the difficulty, the character and the player's height, and turns
 * the tables below into a plan without creating anything. PopulateRoom carries the plan out: it
 * clears the old items, places pickups, creates enemies and turns them. Enemies are looked up in
 * kUsualRooms first and kDeviatingRooms next; the practice arena is handled ahead of both. The
 * player's position must be set before, since room 33 and the turning depend on it.
 */
#include "world/population.h"

#include "combat/actor.h"
#include "combat/effects.h"
#include "combat/enemies.h"
#include "engine/options.h"
#include "engine/scene_root.h"
#include "platform/fixed_table.h"
#include "platform/message_box.h"
#include "platform/rm_frame.h"
#include "scenes/save_records.h"
#include "world/room_items.h"
#include "world/rooms.h"

// Opens the kDefeatedOver300 pickup rows: 300 is not yet enough, 301 is.
int32_t gDefeatedCount = 0;
// The kind put in slot 1 of the practice arena; -1 leaves the arena empty.
int32_t gPracticeEnemyKind = 0;

namespace {

constexpr int32_t kNone = -1;  // no enemy in the slot
constexpr int kPracticeRoom = 49;
constexpr int kTallRoom = 33;
// Room 33's enemies stand at y -48. They come only when the player is below -44; at -44 or higher
// the room is planned without enemies.
constexpr float kTallRoomFloorBelow = -44.0f;

struct Pos {
  float x, y, z;
};

// Rooms that follow the usual rule: set A on the first visit, B after one leave at
// difficulty 1-2, C after two leaves at difficulty 2; each slot at one place in all sets.
struct UsualRoom {
  // The key matched against CurrentRoom. The search stops at the first row with this number, so a
  // second row for the same room would never be used.
  int32_t room;
  // Index i belongs to actor slot i + 1, as slot 0 is the player. Where the kind is kNone, as in
  // room 13's third slot, the place is only filler.
  Pos at[3];
  // Read in step with the places: room 2 in set B gets a Ghoul at (7, -8, 0), a Zombie at (-11, 0,
  // 13) and a Death at (10, 0, 13).
  int32_t a[3], b[3], c[3];
};

// clang-format off
constexpr auto kUsualRooms = FixedTable<UsualRoom, 37>({
    // room  slot 1            slot 2            slot 3              A                                    B                                       C
    { 2, {{ 7,  -8,  0}, {-11,   0, 13}, {10,   0,  13}}, {Ghoul, Zombie, Zombie},             {Ghoul, Zombie, Death},                  {Ghoul, Ghoul, Death}},
    { 3, {{-7,  -8,  0}, {  7,  -8, -2}, { 8,  -8,   9}}, {Ghoul, Zombie, Zombie},             {Ghoul, Zombie, IcePhantom},             {Ghoul, Zombie, Death}},
    { 4, {{ 5, -16, -9}, {  6, -16, 10}, {-7, -16,  11}}, {Ghoul, Zombie, Zombie},             {Ghoul, Zombie, Death},                  {Ghoul, IcePhantom, Death}},
    { 5, {{-7, -24,-10}, {  7, -24, -3}, { 0, -24,  11}}, {Ghoul, Zombie, Zombie},             {Ghoul, Zombie, RedPhantom},             {Ghoul, Death, IcePhantom}},
    { 6, {{-4, -32,-11}, {  7, -32, -9}, { 6, -32,  10}}, {Ghoul, Zombie, ZombieKnight},       {Ghoul, IcePhantom, ZombieKnight},       {Ghoul, RedPhantom, ZombieKnight}},
    { 7, {{-3, -40,-10}, {  7, -40,  0}, { 5, -40,  10}}, {Ghoul, Ghoul, Zombie},              {Ghoul, Ghoul, Death},                   {Ghoul, Death, Death}},
    { 8, {{ 6, -40,  0}, { -6, -40, -3}, {10, -40,   2}}, {ZombieKnight, Ghoul, Zombie},       {Ghoul, Ghoul, ZombieKnight},            {Ghoul, ZombieKnight, ZombieKnight}},
    { 9, {{ 0, -40,  0}, { -7, -40,  0}, { 0, -40,  -7}}, {Ghoul, Ghoul, Death},               {Ghoul, Ghoul, IcePhantom},              {Ghoul, Ghoul, RedPhantom}},
    {10, {{ 7, -40,  0}, {  0, -40, -7}, { 0, -40,   7}}, {Zombie, ZombieKnight, Death},       {Zombie, IcePhantom, RedPhantom},        {Death, IcePhantom, RedPhantom}},
    {11, {{ 0, -40,  0}, { -5, -40, -5}, {-5, -40,   5}}, {Zombie, Zombie, ZombieKnight},      {Zombie, ZombieKnight, ZombieKnight},    {IcePhantom, IcePhantom, IcePhantom}},
    {12, {{-7, -40,  0}, {  0, -40,  0}, { 0, -40,   7}}, {Zombie, Zombie, ZombieKnight},      {ZombieKnight, RedPhantom, RedPhantom},  {RedPhantom, RedPhantom, RedPhantom}},
    {13, {{-9, -40,  5}, {  9, -40,  5}, { 0,   0,   0}}, {Minotaur, ZombieTaurus, kNone},     {Minotaur, ZombieTaurus, kNone},         {Minotaur, ZombieTaurus, kNone}},
    {14, {{ 0, -40, -5}, { -7, -40,  2}, { 7, -40,   2}}, {Death, Death, Death},               {Wendigo, Wendigo, Wendigo},             {Dullahan, Dullahan, Dullahan}},
    {15, {{ 0, -40, -5}, { -7, -40,  2}, { 7, -40,   2}}, {Ruin, kNone, kNone},                {Zombie, Death, RedPhantom},             {Zombie, IcePhantom, RedPhantom}},
    {16, {{ 0, -40,  0}, {  5, -40, -5}, {-2, -40,   5}}, {Ghoul, Ghoul, ZombieKnight},        {Ghoul, ZombieKnight, ZombieKnight},     {ZombieKnight, IcePhantom, IcePhantom}},
    {17, {{-7, -40,  0}, {  0, -40,  7}, { 0, -40,  -7}}, {Ghoul, Ghoul, Death},               {ZombieKnight, Death, Death},            {Ghoul, ZombieKnight, ZombieKnight}},
    {18, {{ 0, -40,  0}, {  5, -40, -5}, { 5, -40,   5}}, {Zombie, Zombie, ZombieKnight},      {Zombie, Zombie, IcePhantom},            {Zombie, IcePhantom, IcePhantom}},
    {19, {{ 0, -40,  0}, {  7, -40,  0}, { 0, -40,  -7}}, {Zombie, Zombie, ZombieKnight},      {Zombie, ZombieKnight, ZombieKnight},    {Death, IcePhantom, RedPhantom}},
    {21, {{-7, -40,  0}, {  3, -40, -5}, { 4, -40,   5}}, {Zombie, Wendigo, Wendigo},          {Zombie, Wendigo, Wendigo},              {Ghoul, Wendigo, Wendigo}},
    {22, {{ 0, -40,  0}, {  4, -40, -4}, {-2, -40,  -7}}, {Wendigo, IcePhantom, IcePhantom},   {Wendigo, Wendigo, IcePhantom},          {Wendigo, Wendigo, IcePhantom}},
    {23, {{ 8, -48,  5}, { -2, -48,  9}, {-8, -40,  -9}}, {Wendigo, Wendigo, Death},           {Wendigo, Wendigo, Death},               {Wendigo, Wendigo, Death}},
    {26, {{ 0, -40,  0}, {  7, -40,  0}, { 0, -40,  -7}}, {Wendigo, Ghoul, Ghoul},             {Wendigo, Ghoul, Ghoul},                 {Wendigo, Death, Death}},
    {27, {{-6, -40,  0}, {  0, -40, -4}, { 4, -40,   2}}, {Wendigo, Death, Zombie},            {Wendigo, Death, Zombie},                {Wendigo, Death, IcePhantom}},
    {28, {{ 2, -40, -3}, { -2, -40,  6}, {-6, -40,  -4}}, {Wendigo, RedPhantom, Zombie},       {Wendigo, RedPhantom, Zombie},           {Wendigo, RedPhantom, RedPhantom}},
    {29, {{ 6, -40, 10}, { -6, -48, -5}, { 7, -40, -10}}, {Wendigo, Ghoul, Ghoul},             {Wendigo, Wendigo, Death},               {Wendigo, Wendigo, Wendigo}},
    {32, {{-6, -40, -6}, { -2, -40,  2}, { 4, -40,  -7}}, {Wendigo, Ghoul, Ghoul},             {Wendigo, Wendigo, IcePhantom},          {Wendigo, Death, Death}},
    {33, {{ 0, -48,  0}, {  7, -48,  0}, {-7, -48,   0}}, {Zombie, Ghoul, Wendigo},            {Zombie, Ghoul, Wendigo},                {IcePhantom, Wendigo, Wendigo}},
    {35, {{ 0, -40, -7}, {  7, -40, -3}, {-7, -40,  -3}}, {Ghoul, Ghoul, Dullahan},            {IcePhantom, IcePhantom, Dullahan},      {Death, Death, Dullahan}},
    {36, {{ 0, -40,  0}, { -7, -40, -6}, { 7, -40,  -6}}, {Dullahan, Ghoul, Ghoul},            {Dullahan, IcePhantom, IcePhantom},      {Dullahan, Death, Death}},
    {37, {{-9, -40, -5}, { -4, -40,  0}, { 5, -40,   7}}, {Dullahan, IcePhantom, RedPhantom},  {Dullahan, IcePhantom, RedPhantom},      {Dullahan, Dullahan, Death}},
    {38, {{ 3, -40,  0}, { -5, -40, -5}, {-5, -40,   5}}, {Dullahan, RedPhantom, RedPhantom},  {Dullahan, Death, Death},                {Death, Dullahan, Dullahan}},
    {39, {{-10,-40,  0}, { -4, -40,  7}, {-4, -40,  -7}}, {Dullahan, Wendigo, Wendigo},        {Wendigo, Dullahan, Dullahan},           {Death, Dullahan, Dullahan}},
    {40, {{-5, -40, -7}, { -8, -40, -2}, { 5, -40,   0}}, {Death, IcePhantom, RedPhantom},     {Death, IcePhantom, RedPhantom},         {Death, IcePhantom, RedPhantom}},
    {42, {{-7, -40,  0}, {  8, -40,  2}, { 5, -40,  -6}}, {Death, Death, Death},               {IcePhantom, RedPhantom, Dullahan},      {Death, Dullahan, Dullahan}},
    {43, {{-3, -40,  0}, {  4, -40,  7}, { 4, -40,  -7}}, {Dullahan, Wendigo, Wendigo},        {Wendigo, Dullahan, Dullahan},           {Dullahan, Death, Death}},
    {44, {{ 5, -40, -7}, {  9, -40,  7}, {-7, -40,  -5}}, {Dullahan, Ghoul, Ghoul},            {Death, IcePhantom, RedPhantom},         {Wendigo, Dullahan, Dullahan}},
    {45, {{10, -40,  0}, {  4, -40,  7}, { 4, -40,  -7}}, {Dullahan, IcePhantom, IcePhantom},  {Dullahan, Death, Death},                {Death, Dullahan, Dullahan}},
});
// clang-format on

// Rooms that deviate: per set, each slot's kind and place, whether it comes only at
// difficulty 2 and whether it is a boss with an aura.
enum SetRule : int32_t {
  kNoEnemies,       // never any enemy
  kUsualSets,       // A at L 0; B at L 1, difficulty 1-2; C at L 2, difficulty 2
  // Lets set B of rooms 25, 31 and 34, with Orpheus2, Grimoire2 and Arvi2, come at difficulty 0
  // too.
  kSecondAnyLevel,  // as usual, but B at L 1 at every difficulty
  // Only set A is read, so b and c of such a row are filler.
  kEveryVisit,      // A at every L and difficulty
};
// One enemy of one set. Unlike in UsualRoom the place belongs to the set, so a slot can stand
// elsewhere on a later visit: room 25's slot 1 is at (-5, -40, 0) in set A and at (-3, -40, 3) in
// set B.
struct Slot {
  int32_t kind;
  Pos at;
  // Demands difficulty 2 exactly and is checked after the set has been chosen, so a set can come
  // with fewer enemies.
  bool hardOnly;
  // Carried through the plan to PopulateRoom, which starts the aura effect once the enemy has been
  // created.
  bool aura;
};
// AddEnemy drops kNone, so the zero place is never used.
constexpr Slot kEmpty{kNone, {0, 0, 0}, false, false};
struct DeviatingRoom {
  int32_t room;
  // Picks the set from leave count and difficulty; the hardOnly flags in the slots thin it out
  // later.
  SetRule rule;
  Slot a[3], b[3], c[3];
};

// This helper and the three after it cover the four settings of hardOnly and aura. Room 20's set A
// shows two of them: the EvilBeast comes whatever the difficulty, the two Ghouls only at 2.
constexpr Slot S(int32_t kind, float x, float y, float z) { return {kind, {x, y, z}, false, false}; }
constexpr Slot Hard(int32_t kind, float x, float y, float z) { return {kind, {x, y, z}, true, false}; }
constexpr Slot Boss(int32_t kind, float x, float y, float z) { return {kind, {x, y, z}, false, true}; }
// Used in room 25's set B: two Orpheus2 come below difficulty 2, three at 2.
constexpr Slot HardBoss(int32_t kind, float x, float y, float z) { return {kind, {x, y, z}, true, true}; }

// clang-format off
constexpr auto kDeviatingRooms = FixedTable<DeviatingRoom, 11>({
    { 1, kNoEnemies,      {kEmpty, kEmpty, kEmpty}, {kEmpty, kEmpty, kEmpty}, {kEmpty, kEmpty, kEmpty}},
    {20, kUsualSets,      {S(EvilBeast, 0, -40, 0), Hard(Ghoul, 4, -40, -6), Hard(Ghoul, 5, -40, 6)},
                          {S(EvilBeast, 0, -40, 0), Hard(IcePhantom, 4, -40, -6), Hard(IcePhantom, 5, -40, 6)},
                          {S(EvilBeast, 0, -40, 0), S(Dullahan, 4, -40, -6), S(Dullahan, 5, -40, 6)}},
    {24, kUsualSets,      {S(Minotaur, 7, -40, 0), Hard(Ghoul, -4, -40, -5), Hard(Ghoul, -4, -40, 5)},
                          {S(Minotaur, 7, -40, 0), Hard(IcePhantom, -4, -40, -5), Hard(IcePhantom, -4, -40, 5)},
                          {S(Minotaur, 7, -40, 0), S(Death, -4, -40, -5), S(Death, -4, -40, 5)}},
    {25, kSecondAnyLevel, {Boss(Orpheus, -5, -40, 0), kEmpty, kEmpty},
                          {Boss(Orpheus2, -3, -40, 3), Boss(Orpheus2, -3, -40, -3), HardBoss(Orpheus2, -4, -40, 0)},
                          {S(Wendigo, -5, -40, 0), S(Wendigo, 2, -40, 5), S(Wendigo, 2, -40, -5)}},
    {30, kUsualSets,      {S(ZombieTaurus, -7, -40, 0), Hard(Ghoul, 4, -40, 5), Hard(Ghoul, 4, -40, -5)},
                          {S(ZombieTaurus, -7, -40, 0), Hard(RedPhantom, 4, -40, 5), Hard(RedPhantom, 4, -40, -5)},
                          {S(ZombieTaurus, -7, -40, 0), S(Death, 4, -40, 5), S(Death, 4, -40, -5)}},
    {31, kSecondAnyLevel, {Boss(Grimoire, 5, -40, 0), kEmpty, kEmpty},
                          {Boss(Grimoire2, 5, -40, 0), kEmpty, kEmpty},
                          {S(Wendigo, 5, -40, 0), S(Wendigo, -2, -40, 5), S(Wendigo, -2, -40, -5)}},
    {34, kSecondAnyLevel, {Boss(Arvi, 0, -40, 7), kEmpty, kEmpty},
                          {Boss(Arvi2, 0, -40, 7), kEmpty, kEmpty},
                          {S(Wendigo, 0, -40, -7), S(Wendigo, 5, -40, 2), S(Wendigo, -5, -40, 2)}},
    {41, kUsualSets,      {S(EvilBeast, 0, -40, 7), Hard(Ghoul, -7, -40, 0), Hard(Ghoul, 7, -40, 0)},
                          {S(EvilBeast, 0, -40, 7), Hard(Death, -7, -40, 0), Hard(Death, 7, -40, 0)},
                          {S(EvilBeast, 0, -40, 7), S(Dullahan, -7, -40, 0), S(Dullahan, 7, -40, 0)}},
    {46, kUsualSets,      {Boss(Igis, 0, -40, -2), kEmpty, kEmpty},
                          {S(Dullahan, 0, -40, 5), S(Dullahan, 5, -40, 0), S(Dullahan, -5, -40, 0)},
                          {S(Dullahan, 0, -40, 5), S(Dullahan, 5, -40, 0), S(Dullahan, -5, -40, 0)}},
    {47, kEveryVisit,     {Boss(Georubatos, 0, -40, 8), kEmpty, kEmpty}, {kEmpty, kEmpty, kEmpty}, {kEmpty, kEmpty, kEmpty}},
    {48, kNoEnemies,      {kEmpty, kEmpty, kEmpty}, {kEmpty, kEmpty, kEmpty}, {kEmpty, kEmpty, kEmpty}},
    // Room 49, the practice arena, holds the practice kind (below).
});
// clang-format on

// Pickups: for each room and item slot, the first row whose condition holds is placed, while
// the slot's taken flag is clear.
enum PickupCondition : int32_t {
  // As the last row for a room and slot this serves as the fallback; placed first it would hide
  // the rows after it.
  kAlways,
  kCharacter0,
  kCharacter1,
  kDefeatedOver300,  // more than 300 enemies defeated
  // Used for room 15, whose sword appears from the second visit on, until it is taken.
  kRoomLeftBefore,   // the room's own leave count above 0
  kCharacter1Hard,   // character 1 at difficulty 1-2
  // Reads the records of two fixed rooms, not of the room being entered.
  kHammerHard,       // rooms 25 and 31 both left before, at difficulty 1-2
};
enum ItemCategory : int32_t { kItemSword = 1, kItemBook = 2, kItemBag = 3 };
// Rows with the same room and slot are alternatives in order of preference. Room 36 gives
// character 1 the book at difficulty 1-2, otherwise the sword if kHammerHard holds, otherwise the
// bag item.
struct PickupRow {
  int32_t room;
  // Must be 0 or 1: it indexes the two placed flags in PlanPickups as well as the room's
  // itemTaken.
  int32_t slot;
  int32_t category;
  // Counts within the category, so book 2 and bag 2 are different items.
  int32_t index;
  Pos at;
  PickupCondition condition;
};

// clang-format off
constexpr auto kPickupRows = FixedTable<PickupRow, 33>({
    { 1, 0, kItemBag,    5, {0,   8.5f,  0}, kDefeatedOver300},  // DuzaVezed
    { 2, 0, kItemBag,    3, {0,  -7.5f,  0}, kAlways},           // life stone
    { 3, 0, kItemSword,  2, {0,  -8.5f,-12}, kCharacter0},
    { 9, 0, kItemBag,    7, {0, -39.5f,  0}, kAlways},           // thunder bible
    {11, 0, kItemBook,   3, {0, -39.5f,  0}, kAlways},
    {12, 0, kItemBag,    2, {9, -39.5f, -6}, kAlways},           // red herb
    {13, 0, kItemBook,   1, {0, -39.5f, 10}, kAlways},
    {14, 0, kItemSword, 13, {0, -40,     0}, kCharacter0},
    {15, 0, kItemSword, 14, {0, -40,     0}, kRoomLeftBefore},
    {16, 0, kItemBag,    6, {0, -39.5f,  0}, kAlways},           // ice bible
    {18, 0, kItemSword,  4, {0, -40,     0}, kCharacter0},
    {19, 0, kItemBag,    2, {-4,-39.5f, 10}, kAlways},
    {20, 0, kItemBag,    1, {0, -39.5f,  0}, kAlways},           // green herb
    {23, 0, kItemBag,    2, {-6,-47.5f,  0}, kAlways},
    {24, 0, kItemBag,    1, {0, -39.5f,  0}, kAlways},
    {25, 0, kItemSword,  8, {0, -40,     0}, kCharacter0},
    {29, 0, kItemBag,    2, {6, -47.5f,  0}, kAlways},
    {30, 0, kItemBag,    1, {0, -39.5f,  0}, kAlways},
    {31, 0, kItemBook,   2, {0, -39.5f,  0}, kAlways},
    {33, 0, kItemSword,  3, {0, -38,     0}, kCharacter0},
    {33, 1, kItemBag,    4, {0, -47.5f,  0}, kDefeatedOver300},  // MuMu doll
    {33, 1, kItemBag,    3, {0, -47.5f,  0}, kAlways},
    {34, 0, kItemBag,    3, {0, -39.5f,  0}, kAlways},
    {36, 0, kItemBook,   8, {0, -39.5f,  0}, kCharacter1Hard},
    {36, 0, kItemSword,  7, {0, -40,     0}, kHammerHard},
    {36, 0, kItemBag,    4, {0, -39.5f,  0}, kAlways},
    {37, 0, kItemBag,    7, {0, -39.5f,  0}, kAlways},
    {39, 0, kItemSword, 10, {0, -40,     0}, kCharacter0},
    {40, 0, kItemBag,    2, {0, -39.5f,  0}, kAlways},
    {42, 0, kItemBag,    6, {0, -39.5f,  0}, kAlways},
    {44, 0, kItemBag,    2, {0, -39.5f,  0}, kAlways},
    {45, 0, kItemBook,   7, {0, -39.5f,  0}, kCharacter1},
    {46, 0, kItemBag,    1, {0, -39.5f,  3}, kAlways},
});
// clang-format on

bool OneOrTwo(int difficulty) { return difficulty == 1 || difficulty == 2; }

// The room argument matters only for kRoomLeftBefore. A value outside the enum falls through to
// false and places nothing.
bool PickupHolds(PickupCondition c, int room, int difficulty) {
  switch (c) {
    case kAlways: return true;
    case kCharacter0: return gSelectedCharacter == 0;
    case kCharacter1: return gSelectedCharacter == 1;
    case kDefeatedOver300: return gDefeatedCount > 300;
    case kRoomLeftBefore: return gRoomRecords[room].leaveCount > 0;
    case kCharacter1Hard: return gSelectedCharacter == 1 && OneOrTwo(difficulty);
    case kHammerHard: return gRoomRecords[25].leaveCount > 0 && gRoomRecords[31].leaveCount > 0 && OneOrTwo(difficulty);
  }
  return false;
}

void PlanPickups(RoomPopulation& plan, int room, int difficulty) {
  bool placed[2] = {false, false};
  for (const PickupRow& row : kPickupRows) {
    // A taken flag closes the slot for every row, the fallback included: once the doll or the life
    // stone has been taken from slot 1 of room 33, neither is placed there again.
    if (row.room != room || placed[row.slot] || gRoomRecords[room].itemTaken[row.slot] != 0) continue;
    if (!PickupHolds(row.condition, room, difficulty)) continue;
    // Set only after the condition held, so a row that fails leaves the slot open for the next
    // one.
    placed[row.slot] = true;
    // Each slot is filled at most once, so a plan never holds more than two pickups.
    plan.pickups[plan.pickupCount++] = {row.slot, row.category, row.index, row.at.x, row.at.y, row.at.z};
  }
}

void AddEnemy(RoomPopulation& plan, int slot, int32_t kind, Pos at, bool aura) {
  if (kind == kNone) return;
  // Entries are packed, so an index into the plan is not the actor slot; each entry carries its
  // own.
  plan.enemies[plan.enemyCount++] = {slot, kind, at.x, at.y, at.z, aura};
}

// 0, 1, 2 for sets A, B, C; -1 for none.
int UsualSet(int leaves, int difficulty) {
  // At difficulty 2, leave counts 0, 1 and 2 give sets 0, 1 and 2, and from 3 on the room stays
  // empty. At difficulty 1 it is empty from the second leave, at difficulty 0 from the first.
  if (leaves == 0) return 0;
  if (leaves == 1 && OneOrTwo(difficulty)) return 1;
  if (leaves == 2 && difficulty == 2) return 2;
  return -1;
}

void PlanEnemies(RoomPopulation& plan, int room, int leaves, int difficulty) {
  // Comes before the tables and ignores leave count and difficulty, so the arena gets its opponent
  // on each visit.
  if (room == kPracticeRoom) {
    AddEnemy(plan, 1, gPracticeEnemyKind, {0, 0, 5}, false);
    return;
  }
  if (room == kTallRoom && !(gActors[0].position[1] < kTallRoomFloorBelow)) return;
  for (const UsualRoom& r : kUsualRooms) {
    if (r.room != room) continue;
    const int set = UsualSet(leaves, difficulty);
    // The room has been found but is empty this time, so the second table need not be searched.
    if (set < 0) return;
    const int32_t* kinds = set == 0 ? r.a : set == 1 ? r.b : r.c;
    // Only room 15's Ruin, a boss, is marked in these sets.
    for (int i = 0; i < 3; ++i) AddEnemy(plan, i + 1, kinds[i], r.at[i], kinds[i] == Ruin);
    return;
  }
  for (const DeviatingRoom& r : kDeviatingRooms) {
    if (r.room != room) continue;
    // Stays -1 for kNoEnemies, which then leaves through the return below.
    int set = -1;
    switch (r.rule) {
      case kNoEnemies: break;
      case kUsualSets: set = UsualSet(leaves, difficulty); break;
      // Leave count 1 gives set B at once; other counts follow the usual rule, so set C still
      // needs difficulty 2.
      case kSecondAnyLevel: set = leaves == 1 ? 1 : UsualSet(leaves, difficulty); break;
      case kEveryVisit: set = 0; break;
    }
    if (set < 0) return;
    const Slot* slots = set == 0 ? r.a : set == 1 ? r.b : r.c;
    for (int i = 0; i < 3; ++i) {
      // Skipped rather than closed up: slot 3 stays slot 3 even when slot 2 does not come.
      if (slots[i].hardOnly && difficulty != 2) continue;
      AddEnemy(plan, i + 1, slots[i].kind, slots[i].at, slots[i].aura);
    }
    return;
  }
}

}  // namespace

// Reads the game state but changes none of it. For a room number outside 1 to kRoomRecordCount - 1
// the plan is returned before gRoomRecords is indexed.
RoomPopulation PlanRoomPopulation() {
  RoomPopulation plan;
  const int room = CurrentRoom();
  // A cell beyond the castle's rooms holds nothing.
  if (room < 1 || room >= kRoomRecordCount) return plan;
  const int difficulty = gOptions.difficulty;
  PlanPickups(plan, room, difficulty);
  PlanEnemies(plan, room, gRoomRecords[room].leaveCount, difficulty);
  return plan;
}

void PopulateRoom() {
  // Comes first, so that items of the room just left do not stay among the new ones.
  ClearRoomItems();
  const RoomPopulation plan = PlanRoomPopulation();
  for (int i = 0; i < plan.pickupCount; ++i) {
    const PlannedPickup& p = plan.pickups[i];
    PlaceRoomItem(p.slot, p.category, p.index, p.x, p.y, p.z);
  }
  // Each creation overwrites this, so after the loop it tells about the last planned enemy.
  bool lastCreated = true;
  for (int i = 0; i < plan.enemyCount; ++i) {
    const PlannedEnemy& e = plan.enemies[i];
    lastCreated = CreateEnemy(e.slot, e.kind, e.x, e.y, e.z);
    // A boss that could not be built gets no aura.
    if (lastCreated && e.aura) {
      // clang-format off
      SpawnEffect({.kind = kEffectChargeAura, .builder = 5, .owner = e.slot, .refFrame = gSceneRoot, .partCount = 3,
                   .rate = 1.0f, .size = 2.0f, .param = 2.0f, .r = 1.0f, .g = 0.6f, .b = 0.9f, .texture = 11});
      // clang-format on
    }
  }
  // KEPT: only the last creation is reported; an earlier failure leaves its slot empty quietly.
  if (plan.enemyCount > 0 && !lastCreated) plat::MessageBox("敵キャラの作成に失敗", "警告", plat::kBoxTopmost);

  const Actor& player = gActors[0];
  // Runs over the actor slots rather than the plan, and after all creations, so it turns whichever
  // enemies are active by then.
  for (int slot = kFirstEnemySlot; slot <= kLastEnemySlot; ++slot) {
    Actor& a = gActors[slot];
    // The direction below runs from player to enemy, so the frame's forward axis points away from
    // the player: with the player at x = 0 and the enemy at x = 5 on the same z it is (5, 0, 0).
    // Its y part is 0, which keeps the enemy upright when the two stand at different heights.
    if (!a.active || !a.bodyFrame) continue;
    // A zero direction leaves the enemy as it stands.
    a.bodyFrame->SetOrientation(gSceneRoot, a.position[0] - player.position[0], 0.0f,
                                a.position[2] - player.position[2], 0.0f, 1.0f, 0.0f);
  }
}
