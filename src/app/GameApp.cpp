// placeholder replaced by the application runner
