#pragma once

namespace ardeno {

// ΔH of the mean kinetic temperature in kJ/mol: 83.144 makes ΔH/R exactly 10000 K, the figure the
// pharmacopoeias use. The accepted range keeps the exponent finite for every temperature above 0 K.
inline constexpr double kDefaultActivationEnergy = 83.144;
inline constexpr double kMinActivationEnergy = 1.0;
inline constexpr double kMaxActivationEnergy = 1000.0;
inline constexpr double kGasConstant = 8.3144;  // J/(mol·K)

inline bool activationEnergyFits(double kilojoules) {
  return kilojoules >= kMinActivationEnergy && kilojoules <= kMaxActivationEnergy;
}

}  // namespace ardeno
