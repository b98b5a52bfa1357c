#pragma once

#include <QtGlobal>

#include <cstddef>

// Memory for a base's bytes and its line starts. On a virtual machine the first touch of
// each 4 KiB page of fresh memory costs more than reading and splitting what it holds, so
// a large room is mapped on its own: laid on 2 MiB pages as far as it fills them, where
// the system offers them, and the rest mapped in one call instead of a fault a page.
// Where the system refuses either, its pages come one by one as usual. A small room is
// ordinary memory.
class PageRoom
{
public:
    PageRoom() = default;
    // Room for size bytes, their content undefined. Throws std::bad_alloc where there is
    // no room.
    explicit PageRoom(qsizetype size);
    PageRoom(PageRoom &&other) noexcept;
    PageRoom &operator=(PageRoom &&other) noexcept;
    PageRoom(const PageRoom &) = delete;
    PageRoom &operator=(const PageRoom &) = delete;
    ~PageRoom();

    // Does the same for memory that is already allocated (a large buffer of the C
    // library's, say): the huge pages that lie whole inside it, the rest in one call.
    static void prepare(char *data, qsizetype size);

    char *data() const { return m_data; }
    qsizetype size() const { return m_size; }

private:
    bool map(qsizetype size);
    void release() noexcept;

    char *m_data = nullptr;
    qsizetype m_size = 0;
    std::size_t m_mapped = 0;  // the mapping's length; 0 for ordinary memory
};
