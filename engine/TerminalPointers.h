/*
 * Presents a contiguous vector of terminals as a sequence of addresses, each computed on demand
 * from the vector's data pointer. Size and addresses are read from the vector on every call, so
 * the view follows its growth, but pointers and iterators taken before a reallocation dangle.
 */
#pragma once
// A body's terminals as pointers, in build order, for the code that walks them by pointer
// (forces, renderers): a view of the body's array that holds nothing per terminal.

#include <cstddef>
#include <iterator>
#include <vector>

#include "Terminal.h"

namespace Physics {

class TerminalPointers {
public:
    using value_type = Terminal*;
    using size_type = size_t;

    // Dereferencing gives the address itself, by value, so a loop variable is a Terminal* and
    // assigning to it leaves the sequence unchanged.
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Terminal*;
        using difference_type = std::ptrdiff_t;
        using pointer = Terminal* const*;
        using reference = Terminal*;

        iterator() = default;
        explicit iterator(Terminal* at) : at_(at) {}
        Terminal* operator*() const { return at_; }
        Terminal* operator[](difference_type n) const { return at_ + n; }
        iterator& operator++() { ++at_; return *this; }
        iterator operator++(int) { iterator was = *this; ++at_; return was; }
        iterator& operator--() { --at_; return *this; }
        iterator operator--(int) { iterator was = *this; --at_; return was; }
        iterator& operator+=(difference_type n) { at_ += n; return *this; }
        iterator& operator-=(difference_type n) { at_ -= n; return *this; }
        friend iterator operator+(iterator i, difference_type n) { return i += n; }
        friend iterator operator+(difference_type n, iterator i) { return i += n; }
        friend iterator operator-(iterator i, difference_type n) { return i -= n; }
        // Counts terminals, not bytes, and both iterators must come from the same array.
        friend difference_type operator-(iterator a, iterator b) { return a.at_ - b.at_; }
        friend bool operator==(iterator a, iterator b) { return a.at_ == b.at_; }
        friend bool operator!=(iterator a, iterator b) { return a.at_ != b.at_; }
        friend bool operator<(iterator a, iterator b) { return a.at_ < b.at_; }

    private:
        Terminal* at_ = nullptr;
    };
    using const_iterator = iterator;

    // Keeps the vector's address, so the vector must outlive the view and stay where it is.
    explicit TerminalPointers(std::vector<Terminal>& terminals) : terminals_(&terminals) {}
    // A copied view would still point at the first one's vector, so a class holding one gets no
    // implicit copy either.
    TerminalPointers(const TerminalPointers&) = delete;
    TerminalPointers& operator=(const TerminalPointers&) = delete;

    size_t size() const { return terminals_->size(); }
    bool empty() const { return terminals_->empty(); }
    Terminal* operator[](size_t n) const { return terminals_->data() + n; }
    Terminal* front() const { return terminals_->data(); }
    // Needs a terminal to exist: with 5 it gives data() + 4, with none there is no last element to
    // point at.
    Terminal* back() const { return terminals_->data() + terminals_->size() - 1; }
    iterator begin() const { return iterator(terminals_->data()); }
    iterator end() const { return iterator(terminals_->data() + terminals_->size()); }

private:
    std::vector<Terminal>* terminals_;
};

}  // namespace Physics
