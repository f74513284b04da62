/*
 * Keeps a separate label string in each thread, so setting one needs no lock.
 */
#include "main/thread_label.hpp"

namespace quorvel {
namespace {
thread_local std::string current_label = "unnamed";
}

void set_thread_label(std::string_view label) { current_label = std::string(label); }
const std::string& thread_label() { return current_label; }

}  // namespace quorvel
