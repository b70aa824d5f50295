# engine_core sources
