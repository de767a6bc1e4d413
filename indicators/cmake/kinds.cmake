# The calculated window kinds, pivot points, the fundamental kinds and the
# registration of every indicator kind.
list(APPEND MIVO_SOURCES OscillatorKinds.cpp VolatilityKinds.cpp StrengthKinds.cpp StochasticKinds.cpp PivotPoints.cpp
     FundamentalIndicators.cpp IndicatorRegistration.cpp KindSignals.cpp)
