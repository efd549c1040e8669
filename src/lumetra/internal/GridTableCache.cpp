#include "lumetra/internal/GridTableCache_p.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace Lumetra {
namespace Internal {

namespace {

// The process-wide cache: most recently used first. A slot is found or
// inserted under the lock; its tables are made outside it (std::call_once),
// while other callers of the same grid wait and callers of others go on.
class GridCache
{
public:
    std::shared_ptr<const GridTables> tables(const GridKey &key, GridTablesMaker make)
    {
        std::shared_ptr<Slot> slot;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = std::find_if(m_slots.begin(), m_slots.end(),
                                   [&key](const std::shared_ptr<Slot> &s) { return s->key == key; });
            if (it != m_slots.end()) {
                std::rotate(m_slots.begin(), it, it + 1);
            } else {
                auto fresh = std::make_shared<Slot>();
                fresh->key = key;
                m_slots.insert(m_slots.begin(), std::move(fresh));
                if (m_slots.size() > static_cast<size_t>(kCachedGrids))
                    m_slots.pop_back();
            }
            slot = m_slots.front();
        }
        // An exception (no memory) leaves the flag unset: the next caller tries again.
        std::call_once(slot->once, [&slot, &key, make] { slot->tables = make(key); });
        if (!slot->tables) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_slots.erase(std::remove(m_slots.begin(), m_slots.end(), slot), m_slots.end());
        }
        return slot->tables;
    }

private:
    struct Slot {
        GridKey key;
        std::once_flag once;
        std::shared_ptr<const GridTables> tables;
    };

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Slot>> m_slots;
};

GridCache &gridCache()
{
    static GridCache cache;
    return cache;
}

struct RecentGrid {
    GridKey key;
    std::shared_ptr<const GridTables> tables;
};
thread_local RecentGrid recentGrids[2];

} // namespace

const GridTables *gridTables(const GridKey &key, std::size_t bytes, GridTablesMaker make,
                             std::shared_ptr<const GridTables> &hold, bool keep)
{
    if (!(recentGrids[0].tables && recentGrids[0].key == key)) {
        if (recentGrids[1].tables && recentGrids[1].key == key) {
            std::swap(recentGrids[0], recentGrids[1]);
        } else if (bytes > kCachedBytes) {
            hold = make(key);
            return hold.get();
        } else {
            std::shared_ptr<const GridTables> tables = gridCache().tables(key, make);
            if (!tables)
                return nullptr;
            recentGrids[1] = std::move(recentGrids[0]);
            recentGrids[0] = RecentGrid{key, std::move(tables)};
        }
    }
    if (keep)
        hold = recentGrids[0].tables;
    return recentGrids[0].tables.get();
}

} // namespace Internal
} // namespace Lumetra
