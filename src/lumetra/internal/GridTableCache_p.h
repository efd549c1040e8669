#ifndef LUMETRA_INTERNAL_GRIDTABLECACHE_P_H
#define LUMETRA_INTERNAL_GRIDTABLECACHE_P_H

// Private to Lumetra1: not installed.

#include <cstddef>
#include <memory>
#include <vector>

namespace Lumetra {
namespace Internal {

// A set of standard tables brought onto one spectrum grid: what a kind of
// table set needs on the grid (start, end, delta) with n points.
struct GridKey {
    int kind = 0;
    double start = 0.0;
    double end = 0.0;
    double delta = 0.0;
    int n = 0;

    bool operator==(const GridKey &other) const
    {
        return kind == other.kind && start == other.start && end == other.end && delta == other.delta && n == other.n;
    }
};

// The values of a table set on a grid, laid out as its kind says.
struct GridTables {
    std::vector<double> values;
};

// Makes the tables of a key; may throw std::bad_alloc.
using GridTablesMaker = std::shared_ptr<const GridTables> (*)(const GridKey &key);

// The tables of key, made once by make and then shared, immutable, by every
// thread, like the transform tables of the flicker analysis: a small
// process-wide cache holds the kCachedGrids most recently used, each thread
// remembers the last two it used (a repeated grid takes no lock), and a new
// one is made outside the cache's lock, once, however many threads ask for
// it at once. Tables above kCachedBytes are made for the caller alone.
//
// Returns the tables, or null when they cannot be made. A grid this thread
// used last is handed out without touching the reference count that every
// thread shares; the pointer then stays valid until this thread has asked
// for two other grids. hold keeps the tables alive otherwise: it is set for
// tables made for this call alone, and always when keep is true.
// May throw std::bad_alloc or std::system_error (the lock).
constexpr int kCachedGrids = 16;
constexpr std::size_t kCachedBytes = std::size_t(4) << 20;

const GridTables *gridTables(const GridKey &key, std::size_t bytes, GridTablesMaker make,
                             std::shared_ptr<const GridTables> &hold, bool keep = false);

} // namespace Internal
} // namespace Lumetra

#endif // LUMETRA_INTERNAL_GRIDTABLECACHE_P_H
