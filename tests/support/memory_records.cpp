#include "memory_records.hpp"
