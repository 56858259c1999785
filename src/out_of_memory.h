// The program's operator new and delete (src/out_of_memory.cpp): memory
// from tryAllocate (src/heap.h), and never an exception. Where operator new
// cannot have the memory asked for, the run ends there and then through the
// failure report "Out of memory." and status 1: a throw would need memory
// of its own, and where none is left the C++ runtime ends the process
// without a word instead (std::terminate).
//
// The memory that the program can do without is asked for through
// tryAllocate() and checked; what goes through operator new is what it
// cannot do without. Only the dialogue thread allocates: the lanes allocate
// nothing once the scan runs (BlockFactsSource::prepare).
#pragma once

namespace hladiny {

class ConsoleIO;

// From here on, memory that operator new cannot have ends the run through
// `console`'s report, after the output it holds. Called by main on the
// dialogue thread, once the console is made; before, and on another
// thread, the report goes out alone.
void reportOutOfMemoryThrough(ConsoleIO& console) noexcept;

}  // namespace hladiny
