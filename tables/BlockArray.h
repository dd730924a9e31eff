// An array that grows by blocks and never moves what it holds, and a bit array on top of it: the
// table readers' storage, whose peak while growing is what it holds plus one block (a vector that
// doubles holds up to three times its values while it copies them). Standard C++ only.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

template <class T>
class BlockArray {
public:
    std::size_t Size() const { return Count; }
    bool Empty() const { return Count == 0; }

    void Append(const T& value)
    {
        if (Blocks.empty() || Blocks.back().size() == Blocks.back().capacity())
            AddBlock();
        Blocks.back().push_back(value);
        ++Count;
    }

    void Append(const T* values, std::size_t count)
    {
        while (count > 0) {
            if (Blocks.empty() || Blocks.back().size() == Blocks.back().capacity())
                AddBlock();
            std::vector<T>& block = Blocks.back();
            const std::size_t taken = std::min(count, block.capacity() - block.size());
            block.insert(block.end(), values, values + taken);
            values += taken;
            count -= taken;
            Count += taken;
        }
    }

    // Grows to count values, the new ones set to fill.
    void GrowTo(std::size_t count, const T& fill)
    {
        while (Count < count)
            Append(fill);
    }

    T& operator[](std::size_t index)
    {
        const Place place = PlaceOf(index);
        return Blocks[place.Block][place.Offset];
    }
    const T& operator[](std::size_t index) const
    {
        const Place place = PlaceOf(index);
        return Blocks[place.Block][place.Offset];
    }

    // Copies count values from first on into out.
    void CopyOut(std::size_t first, std::size_t count, T* out) const
    {
        while (count > 0) {
            const Place place = PlaceOf(first);
            const std::vector<T>& block = Blocks[place.Block];
            const std::size_t taken = std::min(count, block.size() - place.Offset);
            std::copy_n(block.data() + place.Offset, taken, out);
            out += taken;
            first += taken;
            count -= taken;
        }
    }

    // The memory the blocks take, the unused end of the last one included.
    std::size_t HeldBytes() const
    {
        std::size_t bytes = 0;
        for (const std::vector<T>& block : Blocks)
            bytes += block.capacity() * sizeof(T);
        return bytes;
    }

private:
    // Blocks double from FirstBlock values to LastBlock and stay at LastBlock: a table of a thousand
    // columns and one row takes a few kilobytes a column, a column of a hundred megabytes 64 KB more.
    static constexpr std::size_t FirstBlock = std::max<std::size_t>(1, 256 / sizeof(T));
    static constexpr std::size_t LastBlock = std::max<std::size_t>(FirstBlock, (std::size_t{1} << 16) / sizeof(T));
    static constexpr std::size_t Doublings = std::bit_width(LastBlock / FirstBlock) - 1;
    static constexpr std::size_t GrowingValues = FirstBlock * ((std::size_t{1} << Doublings) - 1);

    struct Place {
        std::size_t Block;
        std::size_t Offset;
    };

    static Place PlaceOf(std::size_t index)
    {
        if (index < GrowingValues) {
            const std::size_t block = std::bit_width(index / FirstBlock + 1) - 1;
            return {block, index - FirstBlock * ((std::size_t{1} << block) - 1)};
        }
        const std::size_t beyond = index - GrowingValues;
        return {Doublings + beyond / LastBlock, beyond % LastBlock};
    }

    void AddBlock()
    {
        const std::size_t block = Blocks.size();
        Blocks.emplace_back().reserve(block < Doublings ? FirstBlock << block : LastBlock);
    }

    std::vector<std::vector<T>> Blocks;
    std::size_t Count = 0;
};

// Bits, the first of each byte its highest.
class BitArray {
public:
    std::size_t Size() const { return Count; }

    void Append(bool bit)
    {
        if (Count % 8 == 0)
            Bytes.Append(0);
        if (bit)
            Bytes[Count / 8] = static_cast<std::uint8_t>(Bytes[Count / 8] | (0x80u >> (Count % 8)));
        ++Count;
    }

    // count bits packed as above, from the first bit of packed on.
    void Append(const std::uint8_t* packed, std::size_t count)
    {
        if (Count % 8 == 0) {
            Bytes.Append(packed, (count + 7) / 8);
            if (count % 8 != 0) // the unused bits of the last byte are 0
                Bytes[Bytes.Size() - 1] = static_cast<std::uint8_t>(Bytes[Bytes.Size() - 1] & (0xFF00u >> (count % 8)));
            Count += count;
            return;
        }
        for (std::size_t i = 0; i < count; ++i)
            Append((packed[i / 8] & (0x80u >> (i % 8))) != 0);
    }

    void Set(std::size_t index, bool bit)
    {
        std::uint8_t& byte = Bytes[index / 8];
        const auto mask = static_cast<std::uint8_t>(0x80u >> (index % 8));
        byte = static_cast<std::uint8_t>(bit ? byte | mask : byte & ~mask);
    }

    bool operator[](std::size_t index) const { return (Bytes[index / 8] & (0x80u >> (index % 8))) != 0; }

    std::size_t HeldBytes() const { return Bytes.HeldBytes(); }

private:
    BlockArray<std::uint8_t> Bytes;
    std::size_t Count = 0;
};
