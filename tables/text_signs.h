#pragma once
// Code page 932 forms of the signs in the table names.

#define QUORIM_FLAT "\x81\xF3"      // ♭
#define QUORIM_TRIANGLE "\x81\xA2"  // △
