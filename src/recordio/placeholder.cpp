#include "recordio/fault.hpp"
