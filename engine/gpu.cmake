# engine (GPU side) sources
