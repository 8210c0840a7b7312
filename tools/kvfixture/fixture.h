#pragma once
// Synthetic module files for tests, the virtual programmer box and the demo.
namespace kvfixture {}
