#pragma once

// A lower floor's header.
struct Low {};
