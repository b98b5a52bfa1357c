#include "pageroom.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older systems refuse it
#endif

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Below this a room is a few dozen pages: faulting them one by one costs little.
constexpr qsizetype kLargeRoom = 256 * 1024;

} // namespace

PageRoom::PageRoom(qsizetype size)
{
    if (size >= kLargeRoom && map(size))
        return;
    m_data = static_cast<char *>(std::malloc(std::size_t(std::max<qsizetype>(size, 1))));
    if (!m_data)
        throw std::bad_alloc();
    m_size = size;
}

bool PageRoom::map(qsizetype size)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    std::size_t length = (std::size_t(size) + page - 1) / page * page;
    // A last part that fills most of a huge page takes a whole one: a full base of 2 MB
    // then lies on one, for a quarter of a huge page of memory at most.
    if (length % kHugePage >= kHugePage / 4 * 3)
        length = (length / kHugePage + 1) * kHugePage;
    // A huge page more than asked for, so that the room can begin on a huge page's border.
    const std::size_t mapped = length + kHugePage;
    void *p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    char *const base = static_cast<char *>(p);
    char *const aligned = base + (kHugePage - quintptr(base) % kHugePage) % kHugePage;
    if (aligned > base)
        ::munmap(base, std::size_t(aligned - base));
    ::munmap(aligned + length, std::size_t(base + mapped - (aligned + length)));

    const std::size_t huge = length / kHugePage * kHugePage;
    if (huge > 0)
        ::madvise(aligned, huge, MADV_HUGEPAGE);
    if (length > huge)
        ::madvise(aligned + huge, length - huge, MADV_POPULATE_WRITE);
    m_data = aligned;
    m_size = size;
    m_mapped = length;
    return true;
}

void PageRoom::prepare(char *data, qsizetype size)
{
    if (size < kLargeRoom)
        return;
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const quintptr begin = (quintptr(data) + page - 1) / page * page;
    const quintptr end = (quintptr(data) + quintptr(size)) / page * page;
    const quintptr hugeBegin = (begin + kHugePage - 1) / kHugePage * kHugePage;
    const quintptr hugeEnd = end / kHugePage * kHugePage;
    if (hugeEnd > hugeBegin)
        ::madvise(reinterpret_cast<void *>(hugeBegin), hugeEnd - hugeBegin, MADV_HUGEPAGE);
    else
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
    if (hugeEnd > hugeBegin) {
        if (hugeBegin > begin)
            ::madvise(reinterpret_cast<void *>(begin), hugeBegin - begin, MADV_POPULATE_WRITE);
        if (end > hugeEnd)
            ::madvise(reinterpret_cast<void *>(hugeEnd), end - hugeEnd, MADV_POPULATE_WRITE);
    }
}

PageRoom::PageRoom(PageRoom &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0))
{
}

PageRoom &PageRoom::operator=(PageRoom &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

PageRoom::~PageRoom()
{
    release();
}

void PageRoom::release() noexcept
{
    if (m_mapped)
        ::munmap(m_data, m_mapped);
    else
        std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_mapped = 0;
}
