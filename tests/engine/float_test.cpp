// Float arithmetic is the same on every processor the game is built for: a multiply and an add round
// separately, never fused into one multiply-add (which ARM compilers do unless told not to).
#include <gtest/gtest.h>

namespace {

// Read through a volatile so that the compiler cannot work the sums out while compiling.
float Opaque(float v) {
  volatile float x = v;
  return x;
}

TEST(FloatArithmetic, MultiplyAndAddRoundSeparately) {
  // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24: the last term is half a unit in the last place, so the rounded
  // product is 1 + 2^-11, and taking that away again leaves nothing. Fused, the 2^-24 survives.
  const float a = Opaque(1.0f + 0x1p-12f), product = Opaque(1.0f + 0x1p-11f);
  EXPECT_EQ(a * a - product, 0.0f);
  // The same in double, where the lost term is 2^-58.
  volatile double d = 1.0 + 0x1p-29, dProduct = 1.0 + 0x1p-28;
  EXPECT_EQ(d * d - dProduct, 0.0);
}

}  // namespace
